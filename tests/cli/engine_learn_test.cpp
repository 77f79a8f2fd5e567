// engine learn and engine test from the command line, on small pages of tests/data/learn.
#include <gtest/gtest.h>

#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::RunProcess;
using test::TempDir;

// The path ends in a slash, so page file names are appended directly.
const std::string kPages = std::string(KS_SOURCE_DIR) + "/tests/data/learn/";
const std::string kAccuracy = std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";

// A home of its own, so no command touches the user's settings.
class EngineLearn : public ::testing::Test {
protected:
    // HOME and both XDG folders point into m_home, so any default config or data path the program
    // uses resolves inside the temporary folder.
    test::ProcessResult Cli(const std::vector<std::string>& args) {
        return RunProcess(KS_CLI, args,
                          {{"HOME", m_home.Path().string()},
                           {"XDG_CONFIG_HOME", (m_home / "config").string()},
                           {"XDG_DATA_HOME", (m_home / "data").string()}});
    }
    TempDir m_home;
};

TEST_F(EngineLearn, LearnedScriptCutsThePageIntoItsResultsAndTestShowsThem) {
    // The engine's Name is taken from this file's stem, repaired, as the script check below shows.
    const std::string engine = (m_home / "repaired.engine").string();
    // Scheme, "www." and a trailing slash differ from the page's links.
    const auto learn =
        Cli({"engine", "learn", "--page", kPages + "results.html", "--expect", "one.example/page",
             "--expect", "http://two.example", "--output", engine});
    ASSERT_EQ(learn.exitCode, 0) << learn.err;
    // With --output the report of items per page goes to stdout; the next test shows it on stderr
    // when the script itself takes stdout.
    EXPECT_NE(learn.out.find("results.html: 3 items\n1\t"), std::string::npos) << learn.out;
    const std::string script = test::ReadFile(engine);
    // The script starts with a header line and records each page with its expected links, numbered
    // in the order they were given.
    EXPECT_EQ(script.rfind("# Learned by kestrel-scout-cli engine learn", 0), 0u) << script;
    EXPECT_NE(script.find("results.html: 1. one.example/page 2. http://two.example"),
              std::string::npos);
    EXPECT_NE(script.find("Name = repaired\n"), std::string::npos);

    const auto plain = Cli({"engine", "test", "--file", engine, "--page", kPages + "results.html"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::vector<std::string> results = {"One result", "Two result", "Three result"};
    std::istringstream lines(plain.out);
    std::string line;
    // Exactly three lines must follow, ranked 1 to 3 in order, and the ad must be left out.
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line)) << plain.out;
        EXPECT_EQ(line.rfind(std::to_string(i + 1) + "\t", 0), 0u) << line;
        EXPECT_NE(line.find(results[i]), std::string::npos) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << plain.out;
    EXPECT_EQ(plain.out.find("An ad"), std::string::npos) << plain.out;
    EXPECT_NE(plain.err.find("verdict: "), std::string::npos);

    // --site two.example keeps only the second result, so the JSON's first item has rank 2.
    const auto json = Cli({"engine", "test", "--file", engine, "--page", kPages + "results.html",
                           "--site", "two.example", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"items\": [\n  {\"rank\": 2, \"page\": 1, \"text\": ", 0), 0u)
        << json.out;
    EXPECT_NE(json.out.find("Two result"), std::string::npos);
    EXPECT_NE(json.out.find("\"verdict\": \""), std::string::npos);
    EXPECT_NE(json.out.find("\"reason\": "), std::string::npos);
}

TEST_F(EngineLearn, FromKeepsTheCatalogueEnginesRequest) {
    // --from takes the request strings of a catalogue engine and learns only the markers that cut
    // the page. With no --output the script is printed on stdout.
    const auto learn = Cli({"engine", "learn", "--catalogue", kAccuracy, "--from",
                            "Ask.com (2007 layout)", "--page", kPages + "results.html", "--expect",
                            "http://one.example/page", "--expect", "two.example"});
    ASSERT_EQ(learn.exitCode, 0) << learn.err;
    // The name and request fields come from the catalogue engine, while AIncStart is learned from
    // the page.
    for (const char* line :
         {"Name = Ask.com (2007 layout)\n", "AString1 = http://www.ask.com/web?q=\n",
          "BString2 = &page=\n", "AIncStart = <li class=\"res"})
        EXPECT_NE(learn.out.find(line), std::string::npos) << line << "\n" << learn.out;
    EXPECT_NE(learn.err.find("results.html: 3 items"), std::string::npos) << learn.err;
}

TEST_F(EngineLearn, WritesNothingWhenNoMarkersCutThePagesRight) {
    // The file is written in advance so that each failing case can be shown to leave it untouched.
    const std::string engine = (m_home / "kept.engine").string();
    test::WriteFile(engine, "Name = Kept\n");
    struct Case {
        std::vector<std::string> expect;
        std::string message;
    };
    const Case cases[] = {
        // The ad is marked up like a result: no marker leaves it out.
        {{"one.example", "two.example"}, "No set of markers cuts the pages"},
        // The page does not link the second result after the first.
        {{"two.example", "one.example"}, "no link to one.example after the result before it"},
        {{"elsewhere.example", "one.example"}, "no link to elsewhere.example"},
        // One result cannot show where its item ends.
        {{"one.example"}, "name two of its results or more"},
    };
    // Each case fails with exit code 1 and its own message, and the existing engine file keeps its
    // one line.
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "engine", "learn", "--page", kPages + "ad-like-result.html", "--output", engine};
        // Each --expect is added after the --page, since an --expect given before any --page is a
        // usage error.
        for (const std::string& expect : c.expect) args.insert(args.end(), {"--expect", expect});
        const auto learn = Cli(args);
        EXPECT_EQ(learn.exitCode, 1) << c.message;
        EXPECT_NE(learn.err.find(c.message), std::string::npos) << learn.err;
        EXPECT_EQ(test::ReadFile(engine), "Name = Kept\n");
    }
}

TEST_F(EngineLearn, EachSubCommandHasItsHelpAndItsUsage) {
    const auto learnHelp = Cli({"engine", "learn", "--help"});
    EXPECT_EQ(learnHelp.exitCode, 0);
    EXPECT_NE(learnHelp.out.find("Usage: kestrel-scout-cli engine learn --page PAGE"),
              std::string::npos);
    EXPECT_NE(learnHelp.out.find("--from ENGINE"), std::string::npos);
    const auto testHelp = Cli({"engine", "test", "--help"});
    EXPECT_NE(testHelp.out.find("Usage: kestrel-scout-cli engine test --file FILE.engine"),
              std::string::npos);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each of these is a usage error, exit code 2, unlike the exit code 1 of a learn that finds no
    // markers.
    const Case cases[] = {
        {{"engine"}, "engine needs one of: learn, test"},
        {{"engine", "mend"}, "unknown engine command 'mend'"},
        {{"engine", "learn", "--expect", "a.example", "--page", kPages + "results.html"},
         "--expect a.example comes before any --page"},
        {{"engine", "test", "--page", kPages + "results.html"}, "engine test needs --file"},
    };
    for (const Case& c : cases) {
        const auto result = Cli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace ks
