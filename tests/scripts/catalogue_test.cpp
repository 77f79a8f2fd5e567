/*
 * Tests the SQLite-backed engine catalogue. Records are formatted to the readable text and parsed
 * back, then written with WriteCatalogue and reopened through Catalogue. The tests check listing
 * by country, lookups and the current record they leave behind, and that load errors name the file
 * or the field. InstallCatalogueIfMissing must copy the shipped catalogue only when the data
 * folder lacks one.
 */
#include "scripts/catalogue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "scripts/catalogue_text.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::TempDir;
using test::WriteFile;

// A record in which every field holds a value of its own, with the awkward bytes a page
// marker can hold: quotes, blanks at the ends, tabs, backslashes.
EngineRecord FullRecord(const std::string& name) {
    // ForEachScriptField hands each script field's name, kind and a reference to its value, and
    // the counter n makes every value distinct. String fields get their name plus a quoted n, a
    // tab, a backslash and a trailing blank. Bools are set true. Numbers get -n*1000, so the
    // fourth field visited, if numeric, holds -4000 and its sign must survive the round trip.
    EngineRecord record;
    int n = 0;
    ForEachScriptField(record.script, [&](const std::string& field, FieldKind, auto& value) {
        ++n;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>)
            value = field + " <a href=\"" + std::to_string(n) + "\">\t\\ ";
        else if constexpr (std::is_same_v<T, bool>)
            value = true;
        else
            value = -n * 1000;
    });
    record.script.Name = name;
    record.Country = "Ire\"land";
    record.Notes = "First line\n\n  indented third line";
    // Two lines; the load splits this memo at the newline into two plan-B entries.
    record.IncPlanB = "<li class=\"r\">~*~*false~*~*\n<h3>~*~*true~*~*.";
    record.StartKeyPlanB = ">Next<\n>More results<";
    return record;
}

EngineRecord SimpleRecord(const std::string& name, const std::string& country) {
    EngineRecord record;
    record.script.Name = name;
    record.script.HomePage = "https://" + name + ".example/";
    record.Country = country;
    return record;
}

// First the text form must give back the exact record. Then the parsed record is stored beside a
// second one, and LoadEngineScript must return the script and split both memos into lines. The
// current record afterwards must also hold Country and Notes.
TEST(Catalogue, EveryFieldRoundTripsThroughTextFileAndLoad) {
    TempDir dir;
    const EngineRecord original = FullRecord("Full Engine");
    const std::string text = FormatEngineText(original);
    const EngineRecord parsed = ParseEngineText(text, "full.engine");
    // On failure the formatted text is printed so the field that changed can be found.
    ASSERT_EQ(parsed, original) << text;

    WriteCatalogue(dir / "SE3.DAT", {parsed, SimpleRecord("Other", "X")});
    Catalogue catalogue(dir / "SE3.DAT");
    EngineScript script;
    std::vector<std::string> incPlanB, startKeyPlanB;
    catalogue.LoadEngineScript("Full Engine", script, incPlanB, startKeyPlanB);
    EXPECT_EQ(script, original.script);
    EXPECT_EQ(incPlanB,
              (std::vector<std::string>{"<li class=\"r\">~*~*false~*~*", "<h3>~*~*true~*~*."}));
    EXPECT_EQ(startKeyPlanB, (std::vector<std::string>{">Next<", ">More results<"}));
    EXPECT_EQ(catalogue.CurrentRecord(), original);
}

// Names come back sorted without regard to case. "All" lists every engine, and any other argument
// must equal a stored country exactly. Lower-case "all" matches nothing, and "" matches only the
// record whose country is empty. A string built from quotes and OR finds nothing, which shows the
// country is bound as a value and not spliced into the query text.
TEST(Catalogue, ListsNamesWithoutCaseAndCountriesByBoundValue) {
    TempDir dir;
    WriteCatalogue(dir / "SE3.DAT", {SimpleRecord("bravo", "UK"), SimpleRecord("Alpha", "US"),
                                     SimpleRecord("charlie", "UK"),
                                     SimpleRecord("Delta", "Ire\"land"), SimpleRecord("echo", "")});
    Catalogue catalogue(dir / "SE3.DAT");
    EXPECT_EQ(catalogue.EngineNames("All"),
              (std::vector<std::string>{"Alpha", "bravo", "charlie", "Delta", "echo"}));
    EXPECT_EQ(catalogue.EngineNames("UK"), (std::vector<std::string>{"bravo", "charlie"}));
    EXPECT_EQ(catalogue.EngineNames("Ire\"land"), (std::vector<std::string>{"Delta"}));
    EXPECT_EQ(catalogue.EngineNames("\" OR \"\"=\""), std::vector<std::string>{});
    EXPECT_EQ(catalogue.EngineNames(""), (std::vector<std::string>{"echo"}));
    EXPECT_EQ(catalogue.EngineNames("all"), std::vector<std::string>{});
    // Countries are sorted and distinct, and the empty country comes first.
    EXPECT_EQ(catalogue.Countries(), (std::vector<std::string>{"", "Ire\"land", "UK", "US"}));
}

// A load or Locate for an absent name leaves the current record as it was.
TEST(Catalogue, LookupThatMissesKeepsThePreviousRecord) {
    TempDir dir;
    WriteCatalogue(dir / "SE3.DAT", {SimpleRecord("Alpha", "US"), SimpleRecord("Bravo", "UK")});
    Catalogue catalogue(dir / "SE3.DAT");
    EngineScript script;
    std::vector<std::string> a, b;
    catalogue.LoadEngineScript("Bravo", script, a, b);
    EXPECT_EQ(script.Name, "Bravo");
    script = {};
    // The script was cleared, yet the missed load refills it from Bravo, the record still current.
    catalogue.LoadEngineScript("bravo-gone", script, a, b);
    EXPECT_EQ(script.Name, "Bravo");
    EXPECT_EQ(script.HomePage, "https://Bravo.example/");
    EXPECT_FALSE(catalogue.Locate("Nobody"));
    EXPECT_EQ(catalogue.CurrentRecord().script.Name, "Bravo");
}

// expectError passes only if opening throws CatalogueError and the message holds both the path and
// the given phrase. The cases are a missing file, plain text, and a real database without the SE3
// table.
TEST(Catalogue, BadFilesAreNamedInTheError) {
    TempDir dir;
    auto expectError = [&](const std::filesystem::path& file, const std::string& part) {
        try {
            Catalogue catalogue(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    };
    expectError(dir / "absent.DAT", "missing");
    WriteFile(dir / "text.DAT", "this is not a database, just some text that is long enough");
    expectError(dir / "text.DAT", "not a database");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "other.DAT").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE Other (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    expectError(dir / "other.DAT", "no table SE3");
}

// The table has only Name, HomePage and Method1. Listing names still works because it reads only
// Name, but loading the script stops at the first script field the table lacks.
TEST(Catalogue, MissingFieldStopsTheLoadNamingIt) {
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir / "SE3.DAT").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE SE3 (Name TEXT, HomePage TEXT, Method1 INTEGER); "
                 "INSERT INTO SE3 VALUES ('Old', 'http://old/', 0)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Catalogue catalogue(dir / "SE3.DAT");
    EXPECT_EQ(catalogue.EngineNames("All"), std::vector<std::string>{"Old"});
    EngineScript script;
    std::vector<std::string> a, b;
    try {
        catalogue.LoadEngineScript("Old", script, a, b);
        FAIL();
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Field 'AString1' not found");
    }
}

// With Notes and Country dropped from the table, loading must still succeed. It reads only the
// script fields and the two plan-B memos.
TEST(Catalogue, LoadReadsOnlyTheScriptFieldsAndTheTwoMemos) {
    TempDir dir;
    WriteCatalogue(dir / "SE3.DAT", {FullRecord("Engine")});
    sqlite3* db = nullptr;
    sqlite3_open((dir / "SE3.DAT").c_str(), &db);
    ASSERT_EQ(
        sqlite3_exec(db, "ALTER TABLE SE3 DROP COLUMN Notes; ALTER TABLE SE3 DROP COLUMN Country",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    Catalogue catalogue(dir / "SE3.DAT");
    EngineScript script;
    std::vector<std::string> incPlanB, startKeyPlanB;
    catalogue.LoadEngineScript("Engine", script, incPlanB, startKeyPlanB);
    EXPECT_EQ(script, FullRecord("Engine").script);
    EXPECT_EQ(startKeyPlanB.size(), 2u);
}

TEST(CatalogueText, ErrorsNameTheLine) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"Name = A\nColour = red\n", "e:2: unknown field 'Colour'"},
        {"Name = A\nName = B\n", "e:2: field 'Name' is given twice"},
        {"Name = A\nDelay = soon\n", "e:2: 'soon' is not a valid integer value"},
        {"Name = A\nTagFirst = yes\n", "e:2: 'yes' is not true or false"},
        {"Name = A\nNotes <<<\nnever closed\n", "e:2: memo has no closing line >>>"},
        {"Name = A\nAIncStart = \"open\n", "e:2: a quoted value must end with a quote"},
        {"Name = A\nHomePage <<<\nx\n>>>\n", "e:2: field is not a memo; write it as Field = value"},
        {"HomePage = x\n", "e:0: the record has no Name"},
    };
    for (const Case& c : cases) {
        try {
            ParseEngineText(c.text, "e");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const CatalogueError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// The first call copies the shipped SE3 files into the empty data folder.
TEST(CatalogueInstall, FirstStartCopiesTheShippedCatalogueOnce) {
    TempDir dir;
    WriteCatalogue(dir / "shipped" / "SE3.DAT", {SimpleRecord("Shipped", "US")});
    WriteFile(dir / "shipped" / "SE3.IDX", "Shipped\n");
    WriteFile(dir / "shipped" / "SE3.BLB", "");
    InstallCatalogueIfMissing(dir / "data", dir / "shipped");
    EXPECT_EQ(Catalogue(dir / "data" / "SE3.DAT").EngineNames("All"),
              std::vector<std::string>{"Shipped"});

    // The data copy is replaced by one holding "Updated". The second install must leave it alone
    // because a catalogue is already present.
    WriteCatalogue(dir / "data" / "SE3.DAT", {SimpleRecord("Updated", "US")});
    InstallCatalogueIfMissing(dir / "data", dir / "shipped");
    EXPECT_EQ(Catalogue(dir / "data" / "SE3.DAT").EngineNames("All"),
              std::vector<std::string>{"Updated"});
}

}  // namespace
}  // namespace ks
