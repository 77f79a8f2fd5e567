// What a search tells the person at the terminal besides its rows.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_search_fixture.h"

namespace ks {
namespace {

using test::RunProcess;

// A site typed like an address, with a scheme and slash or a WWW prefix, gets one warning line
// naming the matching mode in use and suggesting the bare domain. A bare domain gets no warning.
// Each case must still exit 0.
TEST_F(CliSearch, SiteTypedAsAnAddressGetsAWarning) {
    struct Case {
        std::vector<std::string> extra;
        std::string site;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {{}, "fox.test", ""},
        {{}, "http://www.fox.test/", "Any Match counts only results that show this very text"},
        {{"--strict"}, "WWW.fox.test", "--strict counts only results whose address is this"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--term",   "fox",   "--site",  c.site,
                                         "--engine", "Local", "--depth", "5"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto result = Search(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The search is made whether or not a warning is expected; at is only used in the cases
        // that expect one.
        const size_t at = result.err.find("kestrel-scout-cli: warning: --site '" + c.site + "'");
        if (c.warning.empty()) {
            // With no warning expected, stderr must not hold the word at all, not only not in this
            // form.
            EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << result.err;
        // Cuts stderr down to the warning's own line, from its start to the next newline, so the
        // checks below cannot match text on other lines.
        const std::string line = result.err.substr(at, result.err.find('\n', at) - at);
        EXPECT_NE(line.find(c.warning), std::string::npos) << line;
        // Both typed forms reduce to the same bare domain in the suggestion, so the upper-case WWW
        // is dropped as well.
        EXPECT_NE(line.find("give 'fox.test'"), std::string::npos) << line;
    }
}

// On a terminal the progress line is wiped before each row, so the two never share a line.
TEST_F(CliSearch, RowsOnATerminalNeverShareTheProgressLine) {
    // The full argument list is spelled out, because this run goes through script rather than the
    // fixture's Search.
    const std::vector<std::string> args = {"search",
                                           "--settings",
                                           (dir / "settings.ini").string(),
                                           "--catalogue",
                                           (dir / "SE3.DAT").string(),
                                           "--term",
                                           "red fox",
                                           "--site",
                                           "fox.test",
                                           "--engine",
                                           "Local",
                                           "--depth",
                                           "20"};
    std::string command = "'" KS_CLI "'";
    // Each argument is wrapped in single quotes so the shell that script starts keeps "red fox" as
    // one word; none of these arguments holds a quote.
    for (const std::string& arg : args) command += " '" + arg + "'";
    // script(1) gives the program a terminal for its rows and its progress line.
    auto result = RunProcess("/usr/bin/script", {"-qefc", command, "/dev/null"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    const std::string& screen = result.out;
    EXPECT_NE(screen.find("] Working ... "), std::string::npos) << screen;
    // Depth 20 covers two pages of the fixture server, so rows come at rank 3 on page 1 and rank
    // 14 on page 2.
    for (const std::string row : {"3\t1\tLocal\t", "14\t2\tLocal\t"}) {
        const size_t at = screen.find(row);
        ASSERT_NE(at, std::string::npos) << screen;
        // Ensures the four bytes before the row exist before substr reads them.
        ASSERT_GE(at, 4u);
        // Carriage return then erase-to-end-of-line: the progress text was wiped just before each
        // row was printed.
        EXPECT_EQ(screen.substr(at - 4, 4), "\r\033[K") << screen;
    }
}

}  // namespace
}  // namespace ks
