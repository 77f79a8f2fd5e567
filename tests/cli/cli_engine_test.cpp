/*
 * Runs the command-line program as a separate process to check how user engine files are added,
 * listed, refused and removed, and how a user engine takes the place of a catalogue engine with
 * the same name in searches, tracking runs and catalogue updates. The CliEngines fixture writes a
 * scratch settings file whose data folder lies inside a temporary folder. Every Cli call appends
 * --settings naming that file, so each test sees only its own catalogue and user engines folder.
 * EngineFile writes candidate files into a separate "in" folder, so any file that appears under
 * the data folder was written by the program. Local HTTP and FTP servers stand in for the engines
 * and for the update host.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "platform/app_paths.h"
#include "scratch_settings.h"
#include "platform/settings_store.h"
#include "scripts/user_engines.h"
#include "support/ftp_server.h"
#include "support/http_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

// Catalogue built next to the program; passed as an explicit --catalogue, which engine add must
// refuse as an option.
const std::string kShipped = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

// Steps one character past each match rather than past the whole match, so overlapping matches are
// each counted: "aaa" holds "aa" twice. The tests use it with "\n" to count lines of error output
// and with a JSON key to count hits.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Ten results in "<div class=r>" blocks, www.fox.test the fourth.
std::string FoxAtRankFourPage() {
    // The page has no header or other links, so the only links are the ten result blocks and block
    // n is rank n.
    std::string page = "<html><body>";
    for (int n = 1; n <= 10; ++n) {
        // Only block 4 points at the target host, so a search for fox.test at depth 10 reports
        // rank 4 on page 1.
        const std::string host = n == 4 ? "www.fox.test" : "other" + std::to_string(n) + ".test";
        page += "<div class=r><a href=\"http://" + host + "/\">result</a></div>";
    }
    return page + "</body></html>";
}

// The user's kind of settings file with the data folder in a scratch folder, so the
// shipped catalogue is installed there on first use and the user engines live beside it.
class CliEngines : public ::testing::Test {
protected:
    // Members are initialised in declaration order before this body runs, so m_data and
    // m_userEngines, built from m_dir, are ready, and the settings file exists before any test
    // calls Cli.
    CliEngines() { test::ScratchSettings(m_dir.Path()); }

    // Opens the same file the program reads, so a key written here is seen by the next Cli run.
    SettingsStore Settings() { return SettingsStore(m_dir / "settings.ini"); }

    // Takes the arguments by value so --settings can be appended without changing the caller's
    // vector; because it is appended, it comes after the command words and any options the caller
    // gave.
    test::ProcessResult Cli(std::vector<std::string> args) {
        args.push_back("--settings");
        args.push_back((m_dir / "settings.ini").string());
        return RunProcess(KS_CLI, args);
    }

    // The ".engine" suffix is added here, so callers pass a bare name; the returned path is what
    // engine add is given.
    fs::path EngineFile(const std::string& name, const std::string& text) {
        // Apart from the data folder, so a name escaping the engines folder would show.
        fs::create_directories(m_dir / "in");
        const fs::path file = m_dir / "in" / (name + ".engine");
        WriteFile(file, text);
        return file;
    }

    // Runs "engines" and splits stdout into one name per line. A nonzero exit is recorded as a
    // test failure, but whatever was printed is still returned.
    std::vector<std::string> Engines() {
        const auto result = Cli({"engines"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> names;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) names.push_back(line);
        return names;
    }

    TempDir m_dir;
    const fs::path m_data = m_dir / "data";
    // The folder where the program keeps user engines; tests read it directly to see what an add
    // or remove left on disk.
    const fs::path m_userEngines = m_data / kUserEnginesFolderName;
};

// A round trip: the added file is stored under its Name value, lists ahead of the catalogue's
// engines, which still follow it, and can be picked by its own Country. Removing it brings the
// list back to the catalogue's first engine and deletes the file. A second removal of the same
// name is an exit 1 with one line naming it.
TEST_F(CliEngines, AddAndRemoveRoundTrip) {
    const std::string text =
        "# mine\nName = Kestrel Own\nCountry = Mine\nAString1 = "
        "https://own.example/?q=\nAValue1 = KeyWord\n";
    const auto added = Cli({"engine", "add", EngineFile("own", text).string()});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.out.find("Added user engine 'Kestrel Own'"), std::string::npos) << added.out;
    // The stored copy is byte for byte the same, "# mine" comment included, and its file name
    // comes from the Name field, not from own.engine.
    EXPECT_EQ(ReadFile(m_userEngines / "Kestrel Own.engine"), text);
    const std::vector<std::string> listed = Engines();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "Kestrel Own");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Mojeek"), listed.end());
    // "Mine" is not a catalogue country, so this shows the country filter also reads user engines,
    // and that only the user engine matches.
    EXPECT_EQ(Cli({"engines", "--country", "Mine"}).out, "Kestrel Own\n");

    const auto removed = Cli({"engine", "remove", "Kestrel Own"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(Engines().front(), "360 Search");
    EXPECT_FALSE(fs::exists(m_userEngines / "Kestrel Own.engine"));

    const auto again = Cli({"engine", "remove", "Kestrel Own"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "kestrel-scout-cli: There is no user engine named 'Kestrel Own'\n");
}

// Each case has an exit code, 1 for a rejected file or name and 2 for bad usage, and a fragment
// the error must hold. Whatever the outcome, the user engines folder must stay absent or empty
// afterwards.
TEST_F(CliEngines, RefusedFilesNameTheRuleAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::string bad = EngineFile("bad", "Name = Bad\nColour = red\n").string();
    const std::string escape = EngineFile("escape", "Name = ../../escape\n").string();
    // The explicit length 12 keeps the NUL byte and what follows, which a plain C string literal
    // would cut off at the NUL.
    const std::string nul = EngineFile("nul", std::string("Name = Nu\0l\n", 12)).string();
    const std::string latin1 = EngineFile("latin1", "Name = Caf\xe9\n").string();
    // In the expected messages the NUL and the non-UTF-8 byte appear as \x escapes, and the name
    // "../SE3" given to remove is refused by the same name rule as add.
    const Case cases[] = {
        {{"engine", "add", bad}, 1, "bad.engine:2: unknown field 'Colour'"},
        {{"engine", "add", escape},
         1,
         "The engine name '../../escape' cannot name a user engine file: it begins with \".\""},
        {{"engine", "add", nul},
         1,
         "The engine name 'Nu\\x00l' cannot name a user engine file: it holds a control "
         "character"},
        {{"engine", "add", latin1},
         1,
         "The engine name 'Caf\\xe9' cannot name a user engine file: it is not UTF-8 text"},
        {{"engine", "remove", "../SE3"}, 1, "cannot name a user engine file"},
        {{"engine", "add", (m_dir / "absent.engine").string()}, 1, "absent.engine'"},
        {{"engine", "add"}, 2, "engine add takes one engine file"},
        {{"engine", "remove", "a", "b"}, 2, "engine remove takes one engine name"},
        {{"engine", "add", bad, "--catalogue", kShipped}, 2, "unknown option --catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = Cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        if (c.exitCode == 1) {
            // Rejected files and names produce exactly one line of error; usage errors (exit 2)
            // are not held to this count here.
            EXPECT_EQ(Count(result.err, "\n"), 1u) << result.err;
        }
        // Checked inside the loop, after each case, so no single refused call may leave a file
        // behind.
        EXPECT_TRUE(!fs::exists(m_userEngines) || fs::is_empty(m_userEngines));
    }
    // "../../escape" joined under the user engines folder would reach the scratch root, and a
    // single climb would reach the data folder; neither place may hold the file.
    EXPECT_FALSE(fs::exists(m_dir / "escape.engine"));
    EXPECT_FALSE(fs::exists(m_data / "escape.engine"));
}

// Run without any --settings, so help must print without a settings file or a catalogue. Each case
// lists fragments that must all appear on stdout with exit 0, and the general help must name both
// subcommands.
TEST(CliEngineHelp, AddAndRemoveHaveTheirOwnHelp) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"engine", "add", "--help"},
         {"Usage: kestrel-scout-cli engine add FILE.engine", "engines/<Name>.engine",
          "script update leaves them alone", "Exit codes: 0 added"}},
        {{"engine", "remove", "--help"},
         {"Usage: kestrel-scout-cli engine remove NAME", "Exit codes: 0 removed, 1 there is no"}},
        {{"--help"}, {"engine add FILE.engine", "engine remove NAME"}},
    };
    for (const auto& [args, parts] : cases) {
        const auto result = RunProcess(KS_CLI, args);
        EXPECT_EQ(result.exitCode, 0) << args.front();
        for (const std::string& part : parts)
            EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    }
}

// A user engine named like a shipped one is the one a search polls.
TEST_F(CliEngines, UserEngineTakesThePlaceOfTheShippedOneInASearch) {
    // Every request to /mine gets the same page with the target at rank 4, whatever the query.
    test::HttpServer server;
    server.Server().Get("/mine", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(FoxAtRankFourPage(), "text/html");
    });
    // The Name value is the same as a catalogue engine's, while the request goes to the local
    // server; the space in the term is joined by the WordConnector "+".
    const std::string text =
        "Name = Mojeek\nCountry = United Kingdom\nAString1 = " + server.Url("/mine?q=") +
        "\nAValue1 = KeyWord\nAIncStart = <div class=r>\nAPageLength = "
        "10\nWordConnector = +\n";
    const auto added = Cli({"engine", "add", EngineFile("mojeek", text).string()});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.out.find("takes the place of the catalogue's engine 'Mojeek'"),
              std::string::npos)
        << added.out;
    const std::vector<std::string> listed = Engines();
    EXPECT_EQ(listed.front(), "Mojeek");
    // The user engine takes the catalogue entry's place instead of adding a second entry with the
    // same name.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Mojeek"), 1);

    const auto result = Cli({"search", "--term", "red fox", "--site", "fox.test", "--engine",
                             "Mojeek", "--depth", "10"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A row is tab-separated: rank, page, engine, the request URL with the term filled in, then
    // the date; the trailing tab ends the URL so a longer URL cannot match.
    EXPECT_NE(result.out.find("4\t1\tMojeek\t" + server.Url("/mine?q=red+fox") + "\t"),
              std::string::npos)
        << result.out;
}

// The repair a user makes when an engine's pages change: the search reports the engine's
// layout changed, the saved page and three of its results teach a new script, which the
// user tests, adds and searches with again.
TEST_F(CliEngines, AnEngineWhosePagesChangedIsRepairedFromASavedPage) {
    // The engine's new layout: results in <article> blocks, between a header and a column
    // of related searches that link back to the engine.
    std::string page =
        "<html><body><header><a href=\"/\">Home</a> <a href=\"/images\">Images</a>"
        "</header><main>";
    // Ten <article> blocks with the target in the fourth. Titles hold HTML entities that the later
    // test expects to see decoded, and each block is padded with a 300-character paragraph.
    for (int n = 1; n <= 10; ++n) {
        const std::string host = n == 4 ? "www.fox.test" : "site" + std::to_string(n) + ".test";
        page += "<article class=\"hit\"><h2><a href=\"https://" + host + "/page" +
                std::to_string(n) + "\">Result " + std::to_string(n) +
                ": fox &amp; hound&#39;s</a></h2>"
                "<p>" +
                std::string(300, 'x') + "</p></article>";
    }
    // Links in the aside point back to /search on the same server, the same path that answers the
    // search itself.
    page +=
        "</main><aside><a href=\"/search?q=grey+fox\">grey fox</a> "
        "<a href=\"/search?q=fox+den\">fox den</a></aside></body></html>";
    test::HttpServer server;
    // Captures page by reference; the handler reads it during requests made while the test body is
    // still running.
    server.Server().Get("/search", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html");
    });
    // The old script still cuts on <div class=r>, which the new page no longer has, so the search
    // ends with exit 3 and a layout-change message for page 1.
    const std::string before =
        "Name = Mojeek\nCountry = United Kingdom\nHomePage = " + server.Url("/") +
        "\nAString1 = " + server.Url("/search?q=") +
        "\nAValue1 = KeyWord\nAIncStart = <div class=r>\nAPageLength = 10\nWordConnector = +\n";
    ASSERT_EQ(Cli({"engine", "add", EngineFile("mojeek", before).string()}).exitCode, 0);
    const std::vector<std::string> search = {"search",   "--term", "red fox", "--site", "fox.test",
                                             "--engine", "Mojeek", "--depth", "10"};
    const auto broken = Cli(search);
    EXPECT_EQ(broken.exitCode, 3) << broken.err;
    EXPECT_NE(broken.err.find("Mojeek: page 1 layout changed"), std::string::npos) << broken.err;

    const fs::path saved = m_dir / "mojeek.html";
    WriteFile(saved, page);
    const fs::path learned = m_dir / "learned.engine";
    // learn starts from the installed engine named by --from, cuts the saved page using three
    // known results, given as a full URL, a bare host and a URL with a trailing slash, and writes
    // the new script to --output without installing it.
    const auto learn = Cli({"engine", "learn", "--from", "Mojeek", "--page", saved.string(),
                            "--expect", "https://site1.test/page1", "--expect", "site2.test",
                            "--expect", "https://site3.test/page3/", "--output", learned.string()});
    ASSERT_EQ(learn.exitCode, 0) << learn.err;
    // test applies the learned file to the saved page on disk, with no request made, and reports
    // the hits for the site in JSON.
    const auto tested = Cli({"engine", "test", "--file", learned.string(), "--page", saved.string(),
                             "--site", "fox.test", "--format", "json"});
    EXPECT_EQ(tested.exitCode, 0) << tested.err;
    // Only one "rank" key means only the fourth article matched fox.test; the header and aside
    // links were not counted as hits for it.
    EXPECT_EQ(Count(tested.out, "\"rank\": "), 1u) << tested.out;
    // The text shows the entities decoded: "&amp;" as "&" and "&#39;" as an apostrophe.
    EXPECT_NE(tested.out.find("{\"rank\": 4, \"page\": 1, \"text\": \"Result 4: fox & hound's "),
              std::string::npos)
        << tested.out;
    EXPECT_NE(tested.out.find("\"verdict\": \"ok\""), std::string::npos) << tested.out;

    // Adding the learned file replaces the broken user engine of the same name, and the same
    // search vector as before now exits 0 and finds rank 4.
    ASSERT_EQ(Cli({"engine", "add", learned.string()}).exitCode, 0);
    const auto repaired = Cli(search);
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_NE(repaired.out.find("4\t1\tMojeek\t" + server.Url("/search?q=red+fox") + "\t"),
              std::string::npos)
        << repaired.out;
}

// A tracking run asks the engines a search asks: a user engine in place of the shipped one,
// with the key its request names read from the settings.
TEST_F(CliEngines, ATrackingRunAsksTheUserEngineWithItsKey) {
    test::HttpServer server;
    // Answers 401 with no body unless the key parameter matches, so a hit can only come from a
    // request carrying the key from the settings.
    server.Server().Get("/mine", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("key") != "s3cret") {
            response.status = 401;
            return;
        }
        response.set_content(FoxAtRankFourPage(), "text/html");
    });
    // The {Setting:ApiKeys/TestKey} placeholder in the request string is replaced by that settings
    // value when the request is built.
    const std::string text = "Name = Mojeek\nCountry = United Kingdom\nAString1 = " +
                             server.Url("/mine?key={Setting:ApiKeys/TestKey}&q=") +
                             "\nAValue1 = KeyWord\nAIncStart = <div class=r>\nAPageLength = "
                             "10\nWordConnector = +\n";
    ASSERT_EQ(Cli({"engine", "add", EngineFile("mojeek", text).string()}).exitCode, 0);
    // Written after the add; the stored engine file keeps the placeholder as written, so the key
    // only has to be in the settings by the time the run asks.
    Settings().Write("ApiKeys", "TestKey", "s3cret");
    const std::string db = (m_dir / "TRACKING.DB").string();
    const auto added = Cli({"track", "add", "--db", db, "--term", "red fox", "--site", "fox.test",
                            "--engine", "Mojeek", "--depth", "10"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const auto run = Cli({"track", "run", "--db", db});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto history = Cli({"history", "--db", db, "--format", "json"});
    EXPECT_NE(history.out.find("\"outcome\": \"found\", \"rank\": 4, \"page\": 1"),
              std::string::npos)
        << history.out;
    // The history must not show the filled-in key, even though the request that found the hit
    // carried it.
    EXPECT_EQ(history.out.find("s3cret"), std::string::npos) << history.out;
}

// An update fetches three archives from a local FTP server and unpacks a new catalogue; the user
// engine stays first in the list and its file is unchanged.
TEST_F(CliEngines, UserEngineSurvivesTheScriptUpdate) {
    const std::string text = "Name = Survivor\nCountry = Mine\n";
    ASSERT_EQ(Cli({"engine", "add", EngineFile("survivor", text).string()}).exitCode, 0);
    EXPECT_EQ(Engines().front(), "Survivor");

    fs::create_directories(m_dir / "server");
    // The archives come from a test folder, so the catalogue after the update is known and differs
    // from the one installed at first start.
    for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
        fs::copy_file(fs::path(KS_UPDATE_CATALOGUE_DIR) / archive, m_dir / "server" / archive);
    test::FtpServer server(m_dir / "server");
    SettingsStore settings = Settings();
    // Points every network setting the update reads at the local FTP server: host, port, the
    // server's test credentials and the root path.
    settings.Write(kNetworkKey, "FTPHost", "127.0.0.1");
    settings.Write(kNetworkKey, "FTPPort", std::to_string(server.Port()));
    settings.Write(kNetworkKey, "FTPKSUserName", test::FtpServer::kUser);
    settings.Write(kNetworkKey, "FTPKSPassword", test::FtpServer::kPassword);
    settings.Write(kNetworkKey, "FTPHostPath", "/");
    const auto update = Cli({"update"});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    ASSERT_NE(update.out.find("Decompressing new data"), std::string::npos) << update.out;

    // The whole list after the update: the user engine, then the two engines of the new catalogue
    // and none from the one it replaced.
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Survivor", "Heron", "Osprey"}));
    EXPECT_EQ(ReadFile(m_userEngines / "Survivor.engine"), text);
}

}  // namespace
}  // namespace ks
