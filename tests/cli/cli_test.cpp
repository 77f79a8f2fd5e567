/*
 * Runs the command-line program against the shipped catalogue, a fresh home folder, broken inputs,
 * the CliSearch fixture's local server and a saved real result page. It checks listings,
 * first-start setup, error messages and exit codes, per-command help, output formats and site
 * matching, a stop by SIGINT in mid-page, and searches and cuts of the saved page. Across these
 * tests 0 is success, 1 a bad file or setting, 2 bad usage and 130 a run stopped by the user. Most
 * cases check both the exit code and a fragment of stdout or stderr.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "cli/cli_search_fixture.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"
#include "search/saved_page.h"
#include "support/http_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::RunProcess;
using test::TempDir;

// Catalogue built next to the program, named explicitly so these tests do not depend on any
// installed copy.
const std::string kShipped = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

TEST(Cli, ListsShippedEnginesAndCountries) {
    auto engines = RunProcess(KS_CLI, {"engines", "--catalogue", kShipped});
    EXPECT_EQ(engines.exitCode, 0) << engines.err;
    EXPECT_NE(engines.out.find("Bing\n"), std::string::npos);
    EXPECT_NE(engines.out.find("Mojeek\n"), std::string::npos);
    auto uk =
        RunProcess(KS_CLI, {"engines", "--country", "United Kingdom", "--catalogue", kShipped});
    // Exactly one engine of the shipped catalogue has this country, so the output is that one
    // name.
    EXPECT_EQ(uk.out, "Mojeek\n");
    auto countries = RunProcess(KS_CLI, {"countries", "--catalogue", kShipped});
    EXPECT_NE(countries.out.find("United Kingdom\n"), std::string::npos);
    // Names in any letter case; an unknown one is bad usage naming the nearest.
    auto anyCase =
        RunProcess(KS_CLI, {"engines", "--country", "united KINGDOM", "--catalogue", kShipped});
    EXPECT_EQ(anyCase.out, "Mojeek\n");
    auto narnia = RunProcess(KS_CLI, {"engines", "--country", "Narnia", "--catalogue", kShipped});
    EXPECT_EQ(narnia.exitCode, 2);
    EXPECT_EQ(narnia.out, "");
    // rfind with position 0 only matches at the start, so this checks that stderr begins with the
    // message; the nearest names that follow are not checked.
    EXPECT_EQ(
        narnia.err.rfind("kestrel-scout-cli: the catalogue has no country 'Narnia'; nearest: ", 0),
        0u)
        << narnia.err;
}

TEST(Cli, FirstStartCreatesSettingsAndInstallsTheCatalogue) {
    TempDir home;
    // HOME and the XDG folders point into a temporary folder, so with no --settings the program
    // must create its settings under the config folder and install the catalogue under the data
    // folder before it can list engines.
    auto result = RunProcess(KS_CLI, {"engines"},
                             {{"HOME", home.Path().string()},
                              {"XDG_CONFIG_HOME", (home / "config").string()},
                              {"XDG_DATA_HOME", (home / "data").string()}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Bing\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "config/Quorvane/KestrelScout.ini"));
    EXPECT_TRUE(std::filesystem::exists(home / "data/Quorvane/KestrelScout/Data/SE3.DAT"));
}

// Bad files give exit 1 with one line of stderr; bad usage gives exit 2 with two lines, the
// message and a pointer to help. None of them prints the usage text.
TEST(Cli, BadCatalogueOrUsageGivesOneClearLine) {
    TempDir dir;
    test::WriteFile(dir / "broken.DAT", "not a database at all, only text here");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"engines", "--catalogue", (dir / "absent.DAT").string()}, 1, "absent.DAT' is missing"},
        {{"engines", "--catalogue", (dir / "broken.DAT").string()}, 1, "broken.DAT'"},
        {{"engines", "--settings", (dir / "none.ini").string()}, 1, "none.ini' does not exist"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"engines", "--colour", "red"}, 2, "unknown option --colour"},
        {{}, 2, "name one command"},
    };
    for (const Case& c : cases) {
        auto result = RunProcess(KS_CLI, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // One line, or for bad usage that line and where to read more.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.exitCode == 2 ? 2 : 1)
            << result.err;
        EXPECT_EQ(result.err.find("Usage:"), std::string::npos) << result.err;
    }
    // After a known command the pointer names that command's help; after an unknown command it
    // names the general help.
    const auto colour = RunProcess(KS_CLI, {"engines", "--colour", "red"});
    EXPECT_EQ(
        colour.err,
        "kestrel-scout-cli: unknown option --colour\nTry 'kestrel-scout-cli engines --help'.\n");
    EXPECT_EQ(RunProcess(KS_CLI, {"fly"}).err,
              "kestrel-scout-cli: unknown command 'fly'\nTry 'kestrel-scout-cli --help'.\n");
    EXPECT_EQ(RunProcess(KS_CLI, {"--version"}).exitCode, 0);
    EXPECT_NE(RunProcess(KS_CLI, {"--help"}).out.find("Usage:"), std::string::npos);
}

// Each command's --help exits 0 and prints every listed fragment, such as the depth range and the
// default for search.
TEST(Cli, EachCommandHasItsOwnHelp) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"search",
         {"Usage: kestrel-scout-cli search", "--depth N", "1 to 9999, default 100", "bare domain",
          "--strict", "Any Match", "Exit codes: 0"}},
        {"cut", {"Usage: kestrel-scout-cli cut", "--page-number N", "--rank-start R"}},
        {"engines", {"Usage: kestrel-scout-cli engines", "--country C"}},
        {"countries", {"Usage: kestrel-scout-cli countries", "--settings FILE"}},
    };
    for (const auto& [command, parts] : cases) {
        const auto result = RunProcess(KS_CLI, {command, "--help"});
        EXPECT_EQ(result.exitCode, 0) << command;
        for (const std::string& part : parts)
            EXPECT_NE(result.out.find(part), std::string::npos) << command << ": " << part;
    }
}

// Depth 20 spans two pages: hits at 3 on page 1 and 14 on page 2, the second request URL carrying
// first=11. The CSV has its heading and exactly these two rows.
TEST_F(CliSearch, FindsTheSiteAtItsRanksInEveryFormat) {
    auto csv = Search({"--term", "red fox", "--site", "fox.test", "--engine", "Local", "--depth",
                       "20", "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::string url1 = server.Url("/search?q=red+fox");
    const std::string url2 = server.Url("/search?q=red+fox&first=11");
    std::istringstream lines(csv.out);
    std::string heading, first, second, rest;
    std::getline(lines, heading);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(heading, "rank,page,engine,request_url,date");
    EXPECT_EQ(first.rfind("3,1,Local," + url1 + ",", 0), 0u) << first;
    EXPECT_EQ(second.rfind("14,2,Local," + url2 + ",", 0), 0u) << second;
    // A third getline failing shows nothing follows the two rows.
    EXPECT_FALSE(std::getline(lines, rest));

    // Depth 5 stops within page 1, so only rank 3; with --output the JSON goes to the file, a hits
    // list followed by an engines list of per-engine status.
    auto json = Search({"--term", "red fox", "--site", "fox.test", "--engine", "Local", "--depth",
                        "5", "--format", "json", "--output", (dir / "hits.json").string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::string written = test::ReadFile(dir / "hits.json");
    EXPECT_EQ(written.rfind("{\"hits\": [\n  {\"rank\": 3, \"page\": 1, \"engine\": \"Local\", "
                            "\"request_url\": \"" +
                                url1,
                            0),
              0u)
        << written;
    EXPECT_NE(written.find("\n],\n\"engines\": [\n  {\"engine\": \"Local\", \"status\": \"ok\", "
                           "\"page\": 0, \"reason\": \"\"}\n]}\n"),
              std::string::npos)
        << written;

    // "fox.te" stands inside "fox.test": a hit with Any Match, none when it must end the address.
    auto loose = Search({"--term", "fox", "--site", "fox.te", "--engine", "Local", "--depth", "5"});
    EXPECT_NE(loose.out.find("\n3\t1\tLocal\t"), std::string::npos) << loose.out;
    auto strict = Search(
        {"--term", "fox", "--site", "fox.te", "--engine", "Local", "--depth", "5", "--strict"});
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    // With --strict there are no hits, so stdout is only the tab-separated heading and the exit is
    // still 0.
    EXPECT_EQ(strict.out, "rank\tpage\tengine\trequest_url\tdate\n");
}

TEST_F(CliSearch, CtrlCStopsAfterThePageInFlight) {
    std::atomic<pid_t> child{0};
    // The handler waits until the child's pid is known, sends SIGINT while this response is still
    // pending, then waits 200 ms before answering, so the signal always arrives during the page.
    server.Server().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        while (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(child, SIGINT);  // pressed while this page is on its way
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        response.set_content(
            "<html><body><div class=r>http://www.fox.test/</div><div class=r>x</div></body></html>",
            "text/html");
    });
    EngineRecord slow;
    slow.script.Name = "Slow";
    slow.script.AString[0] = server.Url("/slow?q=");
    slow.script.AValue[0] = "KeyWord";
    slow.script.Method1 = true;
    slow.script.BString = slow.script.AString;
    slow.script.BValue = slow.script.AValue;
    // Both engines cut on <div class=r>; the page has two such blocks, the first holding the
    // target, so the hit is at rank 1.
    slow.script.AIncStart = slow.script.BIncStart = "<div class=r>";
    EngineRecord later = slow;
    later.script.Name = "Tardy";  // after Slow in list order
    WriteCatalogue(dir / "SE3.DAT", {slow, later});
    auto result =
        RunProcess(KS_CLI,
                   {"search", "--settings", (dir / "settings.ini").string(), "--catalogue",
                    (dir / "SE3.DAT").string(), "--term", "fox", "--site", "fox.test", "--engine",
                    "Slow", "--engine", "Tardy", "--format", "json"},
                   {}, [&](pid_t pid) { child = pid; });
    // Ended by the user, as shells count it; the hit of the page in flight stands, and no
    // engine that did not run its course is "ok".
    EXPECT_EQ(result.exitCode, 130) << result.err;
    // The page in flight is still cut and its hit reported, although the signal came before it
    // arrived.
    EXPECT_NE(result.out.find("{\"rank\": 1, \"page\": 1, \"engine\": \"Slow\""), std::string::npos)
        << result.out;
    // The second engine is never asked and says so; the first reports page 1 as the last one done.
    EXPECT_NE(result.out.find("{\"engine\": \"Tardy\", \"status\": \"stopped\", \"page\": 0, "
                              "\"reason\": \"not asked: the run was stopped\"}"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("{\"engine\": \"Slow\", \"status\": \"stopped\", \"page\": 1, "
                              "\"reason\": \"stopped after page 1\"}"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("Stopping after the page in flight"), std::string::npos)
        << result.err;
}

// Usage errors exit 2 with a message naming the fault, and an unknown engine adds the nearest
// names and a pointer to search help. A setting that is not a whole number is a settings error,
// exit 1, that quotes the bad value.
TEST_F(CliSearch, BadRequestsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--term", "fox", "--site", "fox.test", "--engine", "Nowhere"},
         2,
         "the catalogue has no engine 'Nowhere'; nearest: Elsewhere, Local\n"
         "Try 'kestrel-scout-cli search --help'.\n"},
        {{"--site", "fox.test", "--engine", "Local"}, 2, "search needs --term"},
        {{"--term", "fox", "--site", "fox.test", "--engine", "Local", "--depth", "0"},
         2,
         "--depth takes a whole number"},
        {{"--term", "fox", "--site", "fox.test", "--engine", "Local", "--format", "xml"},
         2,
         "--format takes tsv, csv, json or ks"},
    };
    for (const Case& c : cases) {
        auto result = Search(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Changed after the usage cases, so only this last search reads the bad timeout.
    SettingsStore(dir / "settings.ini").Write("Network", "HTTPReadTimeout", "soon");
    auto broken = Search({"--term", "fox", "--site", "fox.test", "--engine", "Local"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("'soon' is not a valid integer value"), std::string::npos)
        << broken.err;
}

// A saved real result page served by a local server stands in for the engine: a search
// from the command line with that era's script records the page's hand-checked ranks.
TEST(CliSearchSavedPage, RecordsTheHandCheckedRanks) {
    const std::string saved =
        std::string(KS_SOURCE_DIR) + "/tests/data/serp/ask-genus-falco-1172718376.html.gz";
    // Reads the saved page, stored gzipped, once; the server returns the same text for every /web
    // request.
    const std::string page = ReadSavedPage(saved);
    test::HttpServer server;
    server.Server().Get("/web", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html");
    });
    TempDir dir;
    std::filesystem::copy_file(ShippedSettingsFile(), dir / "settings.ini");
    // The engine's cutting rules come from the script for that layout; only its request is
    // replaced so it asks the local server.
    EngineRecord ask = ParseEngineText(
        test::ReadFile(std::string(KS_SOURCE_DIR) + "/tests/accuracy/engines/ask-2007.engine"),
        "ask-2007.engine");
    // Clears every A string and value before setting the first, so no request part from the loaded
    // script is left behind.
    ask.script.AString = {};
    ask.script.AValue = {};
    ask.script.AString[0] = server.Url("/web?q=");
    ask.script.AValue[0] = "KeyWord";
    ask.script.Delay = ask.script.Delay2 = 0;
    WriteCatalogue(dir / "SE3.DAT", {ask});
    struct Case {
        std::string site;
        std::string rank;
    };
    // Sites and ranks checked by hand on the saved page; each must come out on page 1 at exactly
    // that rank.
    for (const Case& c : {Case{"www.webster-dictionary.org", "1"},
                          Case{"www.audioenglish.net", "2"}, Case{"www.scricciolo.com", "4"}}) {
        auto result =
            RunProcess(KS_CLI, {"search", "--settings", (dir / "settings.ini").string(),
                                "--catalogue", (dir / "SE3.DAT").string(), "--term", "genus falco",
                                "--site", c.site, "--engine", ask.script.Name, "--depth", "10"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("\n" + c.rank + "\t1\t" + ask.script.Name + "\t"),
                  std::string::npos)
            << c.site << ":\n"
            << result.out;
    }
}

// cut applies an engine's script to a saved page without any request. With no --site it lists
// every item numbered from 1, at least ten. With --site the hits are numbered from --rank-start
// and tagged with --page-number, and an unknown engine is a usage error.
TEST(CliCut, CutsASavedRealPageWithATestScript) {
    const std::string page =
        std::string(KS_SOURCE_DIR) + "/tests/data/serp/ask-genus-falco-1172718376.html.gz";
    const std::string catalogue = std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";
    auto items = RunProcess(KS_CLI, {"cut", "--catalogue", catalogue, "--engine",
                                     "Ask.com (2007 layout)", "--page", page});
    ASSERT_EQ(items.exitCode, 0) << items.err;
    EXPECT_EQ(items.out.rfind("1\t", 0), 0u);
    EXPECT_NE(items.out.find("\n10\t"), std::string::npos);
    auto hits =
        RunProcess(KS_CLI, {"cut", "--catalogue", catalogue, "--engine", "Ask.com (2007 layout)",
                            "--page", page, "--site", "www.audioenglish.net", "--rank-start", "11",
                            "--page-number", "2"});
    ASSERT_EQ(hits.exitCode, 0) << hits.err;
    // The site at position 2 on the page comes out as rank 12 when numbering starts at 11: 11 + 2
    // - 1.
    EXPECT_EQ(hits.out.rfind("12\t2\t", 0), 0u) << hits.out;
    auto missing =
        RunProcess(KS_CLI, {"cut", "--catalogue", catalogue, "--engine", "Nobody", "--page", page});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no engine 'Nobody'; nearest: "), std::string::npos);
}

}  // namespace
}  // namespace ks
