/*
 * Tests user engines, readable engine files kept in a folder and laid over the shipped catalogue
 * once UseUserEngines is called. A user engine takes the place of a shipped one with the same
 * name, along with its signs and request headers. The tests also cover hiding engines whose
 * setting references resolve to empty values, removal that brings the shipped engine back, refusal
 * of names that cannot be file names, build-rule errors with their line, and how setting
 * references are found, expanded and masked.
 */
#include "scripts/user_engines.h"

#include <gtest/gtest.h>

#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Notes reads "shipped <name>", so a test can tell a shipped record from a user one after a load.
EngineRecord Record(const std::string& name, const std::string& country,
                    const std::string& firstPiece = "https://shipped.example/?q=") {
    EngineRecord record;
    record.script.Name = name;
    record.script.AString[0] = firstPiece;
    record.Country = country;
    record.Notes = "shipped " + name;
    return record;
}

// The readable text of a user engine whose first address piece differs from the shipped one; more
// is appended as further lines.
std::string EngineText(const std::string& name, const std::string& country,
                       const std::string& more = "") {
    return "Name = " + name + "\nCountry = " + country +
           "\nAString1 = https://mine.example/?q=\nAValue1 = KeyWord\n" + more;
}

// A shipped catalogue of four engines, one of which needs a key, and a user engines
// folder with one engine replacing a shipped one and two new ones.
class UserEnginesOverCatalogue : public ::testing::Test {
protected:
    // The catalogue gets page signs for Bravo and a request header for Keyed that references the
    // ShippedKey setting. The folder gets a user Bravo with its own sign and header, a new zulu,
    // and "Mine Keyed", whose second piece references MyKey.
    UserEnginesOverCatalogue() {
        WriteCatalogue(m_dir / "SE3.DAT",
                       {Record("alpha", "UK"), Record("Bravo", "UK"), Record("charlie", "DE"),
                        Record("Keyed", "DE")},
                       {{"Bravo", PageSigns{{"shipped sign"}, {}}}},
                       {{"Keyed", {"X-Key: {Setting:ApiKeys/ShippedKey}"}}});
        // The last argument is only the name used in messages; the stored file is named after the
        // engine (see the removal and file-name tests).
        AddUserEngine(m_folder,
                      EngineText("Bravo", "UK",
                                 "BlockedSigns <<<\nmy sign\n>>>\nRequestHeaders <<<\nX-Mine: "
                                 "1\n>>>\n"),
                      "bravo.engine");
        AddUserEngine(m_folder, EngineText("zulu", "FR"), "zulu.engine");
        AddUserEngine(m_folder,
                      EngineText("Mine Keyed", "FR", "AString2 = &k={Setting:ApiKeys/MyKey}\n"),
                      "keyed.engine");
    }

    TempDir m_dir;
    const fs::path m_folder = m_dir / kUserEnginesFolderName;
};

// User engines come first (Bravo, Mine Keyed, zulu), followed by the shipped ones sorted without
// case and without the replaced Bravo. Countries are merged from both sources.
TEST_F(UserEnginesOverCatalogue, ListedFirstAndTakingThePlaceOfTheirNamesakes) {
    Catalogue catalogue(m_dir / "SE3.DAT");
    catalogue.UseUserEngines(m_folder);
    EXPECT_EQ(
        catalogue.EngineNames(kAllCountries),
        (std::vector<std::string>{"Bravo", "Mine Keyed", "zulu", "alpha", "charlie", "Keyed"}));
    EXPECT_EQ(catalogue.EngineNames("UK"), (std::vector<std::string>{"Bravo", "alpha"}));
    EXPECT_EQ(catalogue.Countries(), (std::vector<std::string>{"DE", "FR", "UK"}));
    EXPECT_TRUE(catalogue.IsUserEngine("Bravo"));
    EXPECT_FALSE(catalogue.IsUserEngine("alpha"));

    EngineScript script;
    std::vector<std::string> inc, startKeys;
    catalogue.LoadEngineScript("Bravo", script, inc, startKeys);
    EXPECT_EQ(script.AString[0], "https://mine.example/?q=");
    // The user Bravo's record has no Notes, so nothing of the shipped Bravo shows through.
    EXPECT_EQ(catalogue.CurrentRecord().Notes, "");
    EXPECT_EQ(catalogue.LoadPageSigns("Bravo").blocked, std::vector<std::string>{"my sign"});
    EXPECT_EQ(catalogue.LoadRequestHeaders("Bravo"), std::vector<std::string>{"X-Mine: 1"});
    // The catalogue's own engines are read as before, side table included.
    catalogue.LoadEngineScript("alpha", script, inc, startKeys);
    EXPECT_EQ(script.AString[0], "https://shipped.example/?q=");
    EXPECT_EQ(catalogue.CurrentRecord().Notes, "shipped alpha");
    EXPECT_EQ(catalogue.LoadRequestHeaders("Keyed"),
              std::vector<std::string>{"X-Key: {Setting:ApiKeys/ShippedKey}"});

    // Without the folder the catalogue is what it was.
    Catalogue plain(m_dir / "SE3.DAT");
    EXPECT_EQ(plain.EngineNames(kAllCountries),
              (std::vector<std::string>{"alpha", "Bravo", "charlie", "Keyed"}));
    EXPECT_EQ(plain.LoadPageSigns("Bravo").blocked, std::vector<std::string>{"shipped sign"});
}

// The lookup takes a group and a setting name, and an engine is hidden while any of its references
// comes back empty. Because filling the map later brings Keyed and Mine Keyed back, the lookup is
// consulted each time names are listed and not only once when it is set.
TEST_F(UserEnginesOverCatalogue, EnginesNeedingAnEmptySettingAreNotListed) {
    Catalogue catalogue(m_dir / "SE3.DAT");
    catalogue.UseUserEngines(m_folder);
    std::map<std::string, std::string> settings;
    catalogue.HideEnginesWithoutSettings([&](const std::string& group, const std::string& name) {
        EXPECT_EQ(group, kApiKeysGroup);
        // operator[] gives an empty string for names not yet in the map.
        return settings[name];
    });
    EXPECT_EQ(catalogue.EngineNames(kAllCountries),
              (std::vector<std::string>{"Bravo", "zulu", "alpha", "charlie"}));
    settings["MyKey"] = "k1";
    settings["ShippedKey"] = "k2";
    EXPECT_EQ(
        catalogue.EngineNames(kAllCountries),
        (std::vector<std::string>{"Bravo", "Mine Keyed", "zulu", "alpha", "charlie", "Keyed"}));
    // Still found by name, e.g. to cut a saved answer.
    settings.clear();
    // Hiding affects only listing; Locate still finds Keyed while its key is empty.
    EXPECT_TRUE(catalogue.Locate("Keyed"));
}

TEST_F(UserEnginesOverCatalogue, RemovedEngineGivesTheShippedOneBack) {
    EXPECT_TRUE(RemoveUserEngine(m_folder, "Bravo"));
    EXPECT_FALSE(RemoveUserEngine(m_folder, "Bravo"));
    EXPECT_FALSE(fs::exists(m_folder / "Bravo.engine"));
    Catalogue catalogue(m_dir / "SE3.DAT");
    catalogue.UseUserEngines(m_folder);
    EXPECT_FALSE(catalogue.IsUserEngine("Bravo"));
    EXPECT_EQ(catalogue.LoadPageSigns("Bravo").blocked, std::vector<std::string>{"shipped sign"});
}

// For each refused name, adding must throw a message that holds the reason and the label
// bad.engine, and removing by that name must throw as well. Afterwards nothing lies beside the
// data folder and the folder is absent or empty. Names with brackets, non-ASCII UTF-8 bytes or
// inner dots are accepted and stored as folder/name.engine.
TEST(UserEngines, NamesThatCannotBeFileNamesAreRefusedAndNothingIsWritten) {
    TempDir dir;
    const fs::path folder = dir / "data" / kUserEnginesFolderName;
    struct Case {
        std::string name;
        std::string why;
    };
    const Case refused[] = {
        {"../evil", "begins with \".\""},
        {"..", "begins with \".\""},
        {".hidden", "begins with \".\""},
        {"a/../../b", "\"/\""},
        {"back\\slash", "\"\\\""},
        {"bell\x07", "control character"},
        {std::string(kMaxUserEngineNameBytes + 1, 'x'), "longer than"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            EngineRecord record;
            record.script.Name = c.name;
            AddUserEngine(folder, FormatEngineText(record), "bad.engine");
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.engine"), std::string::npos) << e.what();
        }
        EXPECT_THROW(RemoveUserEngine(folder, c.name), CatalogueError);
    }
    EXPECT_FALSE(fs::exists(dir / "evil.engine"));
    EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder));

    for (const std::string name : {"My Engine (2)", "Sogou \xe6\x90\x9c\xe7\x8b\x97", "a..b"}) {
        const UserEngine engine = AddUserEngine(folder, "Name = " + name + "\n", "good.engine");
        EXPECT_EQ(engine.file, folder / (name + ".engine"));
        EXPECT_TRUE(fs::exists(engine.file)) << name;
    }
}

// Each bad text must throw with the label, its line and the rule. The folder must stay absent or
// empty after every case, so a refused engine never leaves a file behind. Setting references may
// name only the ApiKeys group, must be closed, and must name a setting without blanks. Request
// headers need the Name: value form.
TEST(UserEngines, BuildRulesRefuseTheFileWithItsLine) {
    TempDir dir;
    const fs::path folder = dir / kUserEnginesFolderName;
    const std::pair<std::string, std::string> cases[] = {
        {"Name = A\nColour = red\n", "bad.engine:2: unknown field 'Colour'"},
        {"Name = A\nDelay = soon\n", "bad.engine:2: "},
        {"Country = X\n", "bad.engine:0: the record has no Name"},
        {"Name = A\nNotes <<<\nopen\n", "bad.engine:2: memo has no closing line"},
        {"Name = A\nAString1 = ?k={Setting:Network/ProxyPassword}\n",
         "bad.engine:2: the setting reference '{Setting:Network/ProxyPassword}' names the group "
         "[Network]; only [ApiKeys] may be named"},
        {"Name = A\nBString2 = {Setting:ApiKeys/Key\n", "bad.engine:2: the setting reference"},
        {"Name = A\nRequestHeaders <<<\nNo colon here\n>>>\n",
         "bad.engine:2: the request header 'No colon here' is not 'Name: value'"},
        {"Name = A\nRequestHeaders <<<\nX-Key: {Setting:ApiKeys/a b}\n>>>\n",
         "bad.engine:2: the setting reference '{Setting:ApiKeys/a b}' names a setting"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            AddUserEngine(folder, text, "bad.engine");
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder));
    }
}

// Blanks around a header and blank lines are dropped while parsing. Formatting and parsing again
// then gives the same list.
TEST(UserEngines, RequestHeadersRoundTripThroughTheReadableForm) {
    std::vector<std::string> headers;
    const EngineRecord record = ParseEngineText(
        "Name = A\nRequestHeaders <<<\n  Accept: application/json  \n\nX-Key: "
        "{Setting:ApiKeys/K}\n>>>\n",
        "a.engine", nullptr, &headers);
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Accept: application/json", "X-Key: {Setting:ApiKeys/K}"}));
    std::vector<std::string> again;
    ParseEngineText(FormatEngineText(record) + FormatRequestHeaders(headers), "b.engine", nullptr,
                    &again);
    EXPECT_EQ(again, headers);
}

// Each reference becomes its looked-up value. used collects non-empty values once each, so Key
// used twice adds one entry and Empty adds none. Masking turns every occurrence into three
// asterisks whatever the value's length, so the doubled value gives six. An empty value in the
// list leaves the text as it is.
TEST(SettingReferences, ExpandedValuesAreMaskedWhereverShown) {
    const SettingLookup lookup = [](const std::string&, const std::string& name) {
        return name == "Key" ? std::string("s3cr3t") : std::string();
    };
    std::vector<std::string> used;
    EXPECT_EQ(ExpandSettingReferences("?a={Setting:ApiKeys/Key}&b={Setting:ApiKeys/Key}&c={"
                                      "Setting:ApiKeys/Empty}",
                                      lookup, used),
              "?a=s3cr3t&b=s3cr3t&c=");
    EXPECT_EQ(used, std::vector<std::string>{"s3cr3t"});
    EXPECT_EQ(MaskSettingValues("GET /?a=s3cr3t&b=s3cr3ts3cr3t", used), "GET /?a=***&b=******");
    EXPECT_EQ(MaskSettingValues("nothing", {""}), "nothing");
    // References are returned in order as group and name pairs; names may hold '-' and '_'.
    EXPECT_EQ(FindSettingReferences("{Setting:ApiKeys/A} {Setting:ApiKeys/B-2_c}"),
              (std::vector<SettingReference>{{"ApiKeys", "A"}, {"ApiKeys", "B-2_c"}}));
}

}  // namespace
}  // namespace ks
