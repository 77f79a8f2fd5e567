// An engine's page signs: written beside its record in the readable form, kept apart from
// the record, stored in the catalogue's side table and read back by engine name.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

const char* kEngineText =
    "Name = Kestrel\n"
    "HomePage = https://www.kestrel-search.test/\n"
    "AIncStart = \"<li class=\\\"res\\\">\"\n"
    "BlockedSigns <<<\n"
    "Kestrel is resting\n"
    "\n"
    "  /rest/verify  \n"
    ">>>\n"
    "NoResultsSigns <<<\n"
    "Nothing for\n"
    ">>>\n";

TEST(PageSigns, ReadableFormKeepsThemApartFromTheRecord) {
    PageSigns signs;
    const EngineRecord record = ParseEngineText(kEngineText, "kestrel.engine", &signs);
    EXPECT_EQ(signs.blocked, (std::vector<std::string>{"Kestrel is resting", "/rest/verify"}));
    EXPECT_EQ(signs.noResults, std::vector<std::string>{"Nothing for"});
    // The record is the one the text gives without its signs.
    const std::string withoutSigns =
        std::string(kEngineText).substr(0, std::string(kEngineText).find("BlockedSigns"));
    EXPECT_EQ(FormatEngineText(record),
              FormatEngineText(ParseEngineText(withoutSigns, "plain.engine")));
    // Read without asking for them, the signs are accepted and left out.
    EXPECT_EQ(ParseEngineText(kEngineText, "kestrel.engine").script, record.script);

    PageSigns again;
    ParseEngineText(FormatEngineText(record) + FormatPageSigns(signs), "again.engine", &again);
    EXPECT_EQ(again, signs);
    EXPECT_EQ(FormatPageSigns({}), "");
    EXPECT_THROW(ParseEngineText("Name = X\nBlockedSigns <<<\na\n>>>\nBlockedSigns <<<\nb\n>>>\n",
                                 "twice.engine"),
                 CatalogueError);
}

TEST(PageSigns, CatalogueSideTableByEngineAndNoneInAnOlderCatalogue) {
    test::TempDir dir;
    PageSigns signs;
    EngineRecord kestrel = ParseEngineText(kEngineText, "kestrel.engine", &signs);
    EngineRecord other;
    other.script.Name = "Other";
    WriteCatalogue(dir / "SE3.DAT", {kestrel, other}, {{"Kestrel", signs}});
    {
        Catalogue catalogue(dir / "SE3.DAT");
        EXPECT_EQ(catalogue.LoadPageSigns("Kestrel"), signs);
        EXPECT_TRUE(catalogue.LoadPageSigns("Other").Empty());
    }
    EXPECT_THROW(WriteCatalogue(dir / "SE3.DAT", {other}, {{"Kestrel", signs}}), CatalogueError);

    // A catalogue stored before the side table existed: the same record, no signs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "SE3.DAT").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE SE3Signs", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Catalogue older(dir / "SE3.DAT");
    EXPECT_TRUE(older.LoadPageSigns("Kestrel").Empty());
    EXPECT_TRUE(older.Locate("Kestrel"));
    EXPECT_EQ(older.CurrentRecord().script, kestrel.script);
}

TEST(PageSigns, TheCatalogueBuildKeepsThemInTheSideTableAndTheReadableFile) {
    test::TempDir dir;
    test::WriteFile(dir / "kestrel.engine", kEngineText);
    const auto build = test::RunProcess(
        KS_BUILD_CATALOGUE, {(dir / "out").string(), (dir / "kestrel.engine").string()});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    PageSigns signs;
    const EngineRecord record = ParseEngineText(kEngineText, "kestrel.engine", &signs);
    Catalogue catalogue(dir / "out" / "SE3.DAT");
    EXPECT_EQ(catalogue.LoadPageSigns("Kestrel"), signs);
    EXPECT_EQ(test::ReadFile(dir / "out" / "SE3.BLB"),
              FormatEngineText(record) + FormatPageSigns(signs) + "\n");
}

}  // namespace
}  // namespace ks
