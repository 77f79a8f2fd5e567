/*
 * Checks how a SearchRun and its engine script become the next request: placeholder values, the
 * choice between the A and B URL sets, the next-page link taken from the last page, escaping of
 * the term, and settings that are filled in for the fetch but masked wherever the URL or headers
 * are shown. RunWithA builds set-based runs with the term already joined as red+fox. LinkRun
 * builds a second-page run whose URL comes from the previous page's text.
 */
#include "search/query_builder.h"

#include <gtest/gtest.h>

#include "search/page_fetch.h"
#include "search/result_extraction.h"

namespace ks {
namespace {

// Each pair fills the same slot of both sets, so first and later pages build the same URL until a
// test changes a B piece.
SearchRun RunWithA(std::vector<std::pair<std::string, std::string>> pieces) {
    SearchRun run;
    for (size_t k = 0; k < pieces.size(); ++k) {
        run.script.AString[k] = pieces[k].first;
        run.script.AValue[k] = pieces[k].second;
        run.script.BString[k] = pieces[k].first;
        run.script.BValue[k] = pieces[k].second;
    }
    run.script.Method1 = true;
    run.connectedTerm = "red+fox";
    return run;
}

// Traced from the table: KeyWord is case-sensitive and ignores any offset. RecCountA is nextRank
// plus the offset only when OffsetField names it, so 11 - 1 gives 10 while RecCountB stays at 11.
// PageNo*15 on page 2 with offset 1 gives 2*15+1 = 31. Letter placeholders with a count of 0 or
// less give nothing. 2 + 2147483647 comes out as -2147483647, the sum taken in 32 bits.
TEST(QueryBuilder, PlaceholdersWithAndWithoutOffset) {
    struct Case {
        std::string value, offsetField;
        int32_t offset, nextRank, pageNumber;
        std::string expected;
    };
    const Case cases[] = {
        {"KeyWord", "", 0, 1, 0, "red+fox"},
        {"KeyWord", "KeyWord", 5, 1, 0, "red+fox"},
        {"keyword", "", 0, 1, 0, ""},
        {"", "", 0, 1, 0, ""},
        {"RecCountA", "", 0, 11, 1, "11"},
        {"RecCountA", "RecCountA", -1, 1, 0, "0"},
        {"RecCountA", "RecCountA", -1, 11, 1, "10"},
        {"RecCountB", "RecCountA", -1, 11, 1, "11"},
        {"PageNo", "PageNo", 1, 11, 1, "2"},
        {"PageNo*10", "", 0, 1, 0, "0"},
        {"PageNo*10", "", 0, 11, 1, "10"},
        {"PageNo*10", "", 0, 21, 2, "20"},
        {"PageNo*15", "PageNo*15", 1, 21, 2, "31"},
        {"RandN", "RandN", 0, 1, 0, "0"},
        {"RandAL", "RandAL", 0, 1, 0, ""},
        {"RandAU", "RandAU", -3, 1, 0, ""},
        {"RecCountA", "RecCountA", 2147483647, 2, 1, "-2147483647"},
    };
    for (const Case& c : cases) {
        SearchRun run = RunWithA({});
        run.script.OffsetField = c.offsetField;
        run.script.OffsetValue = c.offset;
        run.nextRank = c.nextRank;
        run.pageNumber = c.pageNumber;
        EXPECT_EQ(PlaceholderValue(run, c.value), c.expected)
            << c.value << " offset " << c.offsetField;
    }
}

// With no OffsetField the random placeholders give one character each. Naming RandN with -3 keeps
// its values below 3, and naming RandAU with 6 gives six capital letters.
TEST(QueryBuilder, RandomPlaceholdersStayInTheirRanges) {
    SearchRun run = RunWithA({});
    for (int i = 0; i < 200; ++i) {
        const std::string digit = PlaceholderValue(run, "RandN");
        ASSERT_TRUE(digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') << digit;
        const std::string lower = PlaceholderValue(run, "RandAL");
        ASSERT_TRUE(lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') << lower;
    }
    run.script.OffsetField = "RandN";
    run.script.OffsetValue = -3;
    for (int i = 0; i < 100; ++i) ASSERT_LT(std::stoi(PlaceholderValue(run, "RandN")), 3);
    run.script.OffsetField = "RandAU";
    run.script.OffsetValue = 6;
    const std::string upper = PlaceholderValue(run, "RandAU");
    EXPECT_EQ(upper.size(), 6u);
    for (char c : upper) EXPECT_TRUE(c >= 'A' && c <= 'Z');
}

// Counts of zero or less give no letters, and any count above 1000 is held at 1000.
TEST(QueryBuilder, RandomLetterCountsAreBounded) {
    SearchRun run;
    run.script.OffsetField = "RandAL";
    for (const auto& [count, letters] : std::vector<std::pair<int32_t, size_t>>{
             {-3, 0}, {0, 0}, {7, 7}, {1000, 1000}, {1001, 1000}, {INT32_MAX, 1000}}) {
        run.script.OffsetValue = count;
        EXPECT_EQ(PlaceholderValue(run, "RandAL").size(), letters) << count;
    }
}

TEST(QueryBuilder, RandomValuesGoOnFromRunToRun) {
    // One generator for the process: a new run does not start it over.
    SearchRun first = RunWithA({});
    first.script.OffsetField = "RandAL";
    first.script.OffsetValue = 12;
    // The copy is taken before either call, so equal strings would mean each run restarts the same
    // sequence.
    SearchRun second = first;
    EXPECT_NE(PlaceholderValue(first, "RandAL"), PlaceholderValue(second, "RandAL"));
}

// Worked: on the first page PageNo*10 gives 0 and the A set's &n= is used. With nextRank 11 on
// page 1, the B set's &start= takes its place and gives 10. A Nothing value adds no text.
TEST(QueryBuilder, FirstPageFromASetLaterFromBSet) {
    SearchRun run = RunWithA(
        {{"http://e.example/s?q=", "KeyWord"}, {"&n=", "PageNo*10"}, {"&fixed", "Nothing"}});
    run.script.BString[1] = "&start=";
    EXPECT_EQ(BuildRequestUrl(run), "http://e.example/s?q=red+fox&n=0&fixed");
    run.nextRank = 11;
    run.pageNumber = 1;
    EXPECT_EQ(BuildRequestUrl(run), "http://e.example/s?q=red+fox&start=10&fixed");
}

// Method1 stays off, so BuildRequestUrl takes the next URL from lastPageText. The connector turns
// spaces in the link into +.
SearchRun LinkRun(const std::string& lastPage) {
    SearchRun run;
    run.nextRank = 11;
    run.pageNumber = 1;
    run.lastPageText = lastPage;
    run.script.WordConnector = "+";
    return run;
}

TEST(QueryBuilder, NextPageLinkExtraction) {
    struct Case {
        const char* name;
        std::string page;
        std::function<void(SearchRun&)> setup;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"StartKey begins the link, EndKey ends it", "x<a href=\"/next?p=2\">Next</a>y",
         [](SearchRun& r) {
             r.script.StartKey = "/next?";
             r.script.EndKey = "\"";
         },
         "/next?p=2"},
        {"no EndKey found: to the end without the last character", "x/next?p=2 more!",
         [](SearchRun& r) {
             r.script.StartKey = "/next?";
             r.script.EndKey = "#";
         },
         "/next?p=2+more"},
        {"StartKey missing: no further page", "nothing here",
         [](SearchRun& r) { r.script.StartKey = "/next?"; }, ""},
        {"ReverseStartKey walks back from the anchor",
         "<a href=\"http://e.example/s?p=2\">Next &gt;</a>",
         [](SearchRun& r) {
             r.script.StartKey = ">Next";
             r.script.ReverseStartKey = "http://";
             r.script.EndKey = "\"";
         },
         "http://e.example/s?p=2"},
        {"first StartKeyPlanB line in list order wins and becomes the EndKey",
         "<a href=\"/s?p=2\">More</a><a href=\"/s?p=3\">Next</a>",
         [](SearchRun& r) {
             r.script.ReverseStartKey = "/s?";
             r.script.EndKey = "zzz";
             // No StartKey is set, and the plan B lines are tried in list order. So \">Next wins
             // even though \">More comes first in the page, and the link is walked back from it to
             // /s?.
             r.startKeyPlanBLines = {"Absent", "\">Next", "\">More"};
         },
         "/s?p=3"},
        {"ReverseStartKey not before the anchor: no further page", "Next <a href=\"/s?p=2\">",
         [](SearchRun& r) {
             r.script.StartKey = "Next";
             r.script.ReverseStartKey = "/s?";
         },
         ""},
        {"replacements in order, [BLANK] only in the tenth", "/s?q=a b&amp;p=2[BLANK]\"",
         [](SearchRun& r) {
             r.script.StartKey = "/s?";
             r.script.EndKey = "\"";
             r.script.ReplaceThis[0] = "&amp;";
             r.script.ReplaceWith[0] = "&";
             r.script.ReplaceThis[1] = "[BLANK]";
             r.script.ReplaceWith[1] = "_";
             // Slot 1's [BLANK] is replaced as literal text, while slot 9's stands for a space and
             // gives a%20b. The space never reaches the connector, so the replacements run before
             // it.
             r.script.ReplaceThis[9] = "[BLANK]";
             r.script.ReplaceWith[9] = "%20";
         },
         "/s?q=a%20b&p=2_"},
    };
    for (const Case& c : cases) {
        SearchRun run = LinkRun(c.page);
        c.setup(run);
        EXPECT_EQ(BuildRequestUrl(run), c.expected) << c.name;
    }
    // Runs the plan B case again to check a side effect: building the URL leaves the winning line
    // in the run's script as its EndKey.
    SearchRun planB = LinkRun(cases[4].page);
    cases[4].setup(planB);
    BuildRequestUrl(planB);
    EXPECT_EQ(planB.script.EndKey, "\">Next");
}

TEST(QueryBuilder, TermBytesThatCannotStandInAQueryAreEncoded) {
    // Reserved query characters and non-ASCII bytes become %XX in capital hex. Spaces are left for
    // the connector, and letters, digits and -_.~ stay as they are.
    EXPECT_EQ(EncodeQueryTerm("fish & chips"), "fish %26 chips");
    EXPECT_EQ(EncodeQueryTerm("c++ #1 100%"), "c%2B%2B %231 100%25");
    EXPECT_EQ(EncodeQueryTerm("caf\xc3\xa9 a=b?"), "caf%C3%A9 a%3Db%3F");
    EXPECT_EQ(EncodeQueryTerm("plain-words_1.2~"), "plain-words_1.2~");
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

// A page fetcher that fails with a reason quoting the request it was given.
struct EchoingFailure : PageFetcher {
    std::string Get(const std::string& url) override {
        // Throws with status 401 so the test can check that FetchPage passes the status on.
        throw FetchError("Could not reach " + url + " with " + header, 401);
    }
    void SetRequestHeaders(const std::vector<std::string>& lines) override {
        header = lines.empty() ? "" : lines.back();
    }
    std::string header;
};

TEST(QueryBuilder, SettingsTheScriptNamesAreSentButNeverShown) {
    SearchRun run = RunWithA(
        {{"https://api.example/?key={Setting:ApiKeys/Key}&q=", "KeyWord"}, {"&p=", "PageNo"}});
    // A term or a page cannot name a setting: only the script's own pieces are read.
    run.connectedTerm = EncodeQueryTerm("{Setting:ApiKeys/Key}");
    run.requestHeaders = {"X-Token: {Setting:ApiKeys/Key}"};
    run.readSetting = [](const std::string& group, const std::string& name) {
        return group == "ApiKeys" && name == "Key" ? std::string("s3cr3t") : std::string();
    };
    // The fetch URL and headers carry the real value, while the returned URL shows *** in its
    // place. The term's braces, colon and slash were escaped, so they are never read as a setting.
    const std::string shown = BuildRequestUrl(run);
    EXPECT_EQ(run.fetchUrl, "https://api.example/?key=s3cr3t&q=%7BSetting%3AApiKeys%2FKey%7D&p=0");
    EXPECT_EQ(shown, "https://api.example/?key=***&q=%7BSetting%3AApiKeys%2FKey%7D&p=0");
    EXPECT_EQ(run.fetchHeaders, std::vector<std::string>{"X-Token: s3cr3t"});
    run.requestUrl = shown;

    EchoingFailure fetcher;
    // The fetcher sees the real header, but the reason that comes back shows *** for the value in
    // both the URL and the header.
    try {
        FetchPage(run, fetcher);
        ADD_FAILURE() << "no failure";
    } catch (const FetchError& error) {
        EXPECT_EQ(fetcher.header, "X-Token: s3cr3t");
        EXPECT_EQ(
            std::string(error.what()),
            "Could not reach https://api.example/?key=***&q=%7BSetting%3AApiKeys%2FKey%7D&p=0 "
            "with X-Token: ***");
        EXPECT_EQ(error.Status(), 401);
    }

    // A catalogue built elsewhere may hold a reference no build lets through: the engine's
    // turn ends on a script fault, nothing is read.
    run.script.AString[0] = "https://api.example/?p={Setting:Network/ProxyPassword}";
    EXPECT_THROW(BuildRequestUrl(run), ScriptFault);
}

}  // namespace
}  // namespace ks
