// Results files from `search --format ks` turned into CSV and JSON by `convert`.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_search_fixture.h"

namespace ks {
namespace {

using test::RunProcess;

// An empty search still writes a results file: converting it gives only the CSV heading, with its
// CRLF line end, or an empty JSON array.
TEST_F(CliSearch, NothingFoundStillConverts) {
    const std::string ks = (dir / "none.ks").string();
    auto search = Search({"--term", "fox", "--site", "absent.test", "--engine", "Local", "--depth",
                          "5", "--format", "ks", "--output", ks});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    auto csv = RunProcess(KS_CLI, {"convert", "--input", ks});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out, "Date,Rank,Page,URL,Search Engine,Search Term\r\n");
    auto json = RunProcess(KS_CLI, {"convert", "--input", ks, "--format", "json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "[]\n");
}

// A term typed with a tab and a line break is searched and kept as typed, through the
// results file and its conversion; cells that a spreadsheet would run as formulas are
// neutralised in CSV, and JSON stays valid UTF-8 whatever the file's bytes.
TEST_F(CliSearch, ConvertedCellsKeepTheirTextSafely) {
    const std::string ks = (dir / "typed.ks").string();
    auto search = Search({"--term", "red\tfox\r\nden", "--site", "fox.test", "--engine", "Local",
                          "--depth", "5", "--format", "ks", "--output", ks});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    auto json =
        RunProcess(KS_CLI, {"convert", "--input", ks, "--format", "json", "--links", "texts"});
    // JSON keeps the term's tab and line break as escapes, not as raw characters.
    EXPECT_NE(json.out.find("\"Search Term\": \"red\\tfox\\r\\nden\"}"), std::string::npos)
        << json.out;

    // Cells as a hostile file may hold them.
    std::string text = test::ReadFile(ks);
    // Cell lines in the results file read column,row,text; this is column 5 of the first row, the
    // engine cell, which holds both a link and its text.
    const std::string engineCell = "5,1,<!--Local--><a href=\"" + server.Url("/") + "\">Local</a>";
    ASSERT_NE(text.find(engineCell), std::string::npos) << text;
    text.replace(text.find(engineCell), engineCell.size(),
                 "5,1,<!--=cmd|' /C calc'!A0--><a href=\"x\">=cmd|' /C calc'!A0</a>");
    // Column 3 of the same row is the URL cell; its text gets a formula-like start and two bytes
    // that are not valid UTF-8.
    const std::string urlCell = "3,1,<a href=\"http://fox.test\">fox.test</a>";
    ASSERT_NE(text.find(urlCell), std::string::npos) << text;
    text.replace(text.find(urlCell), urlCell.size(), "3,1,<a href=\"x\">@SUM(1) \xFF\xFE</a>");
    test::WriteFile(dir / "hostile.ks", text);
    auto csv = RunProcess(
        KS_CLI, {"convert", "--input", (dir / "hostile.ks").string(), "--links", "texts"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    // In CSV, cells that start with = or @ get a leading apostrophe, invalid bytes become U+FFFD,
    // and the term is quoted because it contains a tab and a line break.
    EXPECT_NE(csv.out.find(",'@SUM(1) \uFFFD\uFFFD,'=cmd|' /C calc'!A0,\"red\tfox\r\nden\"\r\n"),
              std::string::npos)
        << csv.out;
    auto hostileJson = RunProcess(KS_CLI, {"convert", "--input", (dir / "hostile.ks").string(),
                                           "--format", "json", "--links", "texts"});
    EXPECT_EQ(hostileJson.exitCode, 0) << hostileJson.err;
    // JSON takes the same U+FFFD replacement but has no apostrophe: a formula prefix means nothing
    // there.
    EXPECT_NE(hostileJson.out.find("\"URL\": \"@SUM(1) \uFFFD\uFFFD\""), std::string::npos)
        << hostileJson.out;
}

TEST_F(CliSearch, ResultsFileConvertsToCsvAndJson) {
    const std::string ks = (dir / "hits.ks").string();
    auto search = Search({"--term", "red fox", "--site", "fox.test", "--engine", "Local", "--depth",
                          "20", "--format", "ks", "--output", ks});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    const std::string saved = test::ReadFile(ks);
    EXPECT_EQ(saved.rfind("6,3\r\ncw 0,43\r\n", 0), 0u) << saved;
    // Row 1 is the hit at rank 3 on page 1, and its URL cell holds a link.
    EXPECT_NE(saved.find("\r\n1,1,3\r\n2,1,1\r\n3,1,<a href=\"http://fox.test\">fox.test</a>\r\n"),
              std::string::npos)
        << saved;
    // The second row is rank 14 on page 2: "1,2,14" and "2,2,2".
    EXPECT_NE(saved.find("\r\n1,2,14\r\n2,2,2\r\n"), std::string::npos);

    auto csv = RunProcess(KS_CLI, {"convert", "--input", ks, "--links", "texts"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string heading, first;
    std::getline(lines, heading);
    std::getline(lines, first);
    EXPECT_EQ(heading, "Date,Rank,Page,URL,Search Engine,Search Term\r");
    // With --links texts, each link cell gives its visible text: fox.test, Local and the typed
    // term.
    EXPECT_NE(first.find(",3,1,fox.test,Local,red fox\r"), std::string::npos) << first;

    const std::string json = (dir / "hits.json").string();
    auto converted =
        RunProcess(KS_CLI, {"convert", "--input", ks, "--format", "json", "--output", json});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const std::string written = test::ReadFile(json);
    // Without --links, the JSON holds the link targets: the engine's address, and the search page
    // URL with first=11 for page 2.
    EXPECT_NE(written.find(
                  "\"Rank\": 14, \"Page\": 2, \"URL\": \"http://fox.test\", \"Search Engine\": \"" +
                  server.Url("/") + "\", \"Search Term\": \"" +
                  server.Url("/search?q=red+fox&first=11") + "\"}"),
              std::string::npos)
        << written;

    test::WriteFile(dir / "broken.ks", "garbage\r\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Errors in the command line exit with code 2; a results file that is unreadable or missing
    // exits with code 1, and the message names the file.
    const Case cases[] = {
        {{"convert"}, 2, "convert needs --input"},
        {{"convert", "--input", ks, "--format", "xml"}, 2, "--format takes csv or json"},
        {{"convert", "--input", ks, "--links", "all"},
         2,
         "--links takes targets, texts or anchors"},
        {{"convert", "--input", (dir / "broken.ks").string()},
         1,
         "File contains no data or corrupt file " + (dir / "broken.ks").string()},
        {{"convert", "--input", (dir / "none.ks").string()},
         1,
         "Cannot open file " + (dir / "none.ks").string()},
    };
    for (const Case& c : cases) {
        auto result = RunProcess(KS_CLI, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace ks
