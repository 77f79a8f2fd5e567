/*
 * Checks how a result item is matched against the run's site in Any Match and strict mode, how
 * ranks are handed out over one page's items, and how a hit becomes a six-cell result row. Each
 * test fills a SearchRun by hand with only the fields the function under test reads.
 */
#include "search/match.h"

#include <gtest/gtest.h>

#include "results/result_row.h"

namespace ks {
namespace {

// Both modes reject the site when a letter, digit, hyphen or underscore stands before it, or when
// its letters differ in case, and a later good occurrence does not save an item whose first one
// fails. Strict mode also rejects kestrel.example/page and kestrel.examples, which Any Match
// accepts.
TEST(Match, AnyAndStrictModes) {
    const std::string s = "kestrel.example";
    struct Case {
        std::string item;
        bool any, strict;
    };
    const Case cases[] = {
        {"*~<a href=\"http://www.kestrel.example/\">", true, true},
        {"*~<a href=\"http://www.kestrel.example/page\">", true, false},
        {"*~<a href=\"http://bigkestrel.example/\">", false, false},
        {"*~<a href=\"http://big-kestrel.example/\">", false, false},
        {"*~<a href=\"http://big_kestrel.example/\">", false, false},
        {"*~<a href=\"http://4kestrel.example/\">", false, false},
        {"*~http://xkestrel.example/ then http://kestrel.example/", false, false},
        {"*~<a href=\"http://KESTREL.example/\">", false, false},
        {"*~kestrel.example.org", true, true},
        {"*~kestrel.example//x", true, true},
        {"*~kestrel.example/", true, true},
        {"*~kestrel.example", true, true},
        {"kestrel.example/ at the start", true, true},
        {"*~kestrel.examples", true, false},
    };
    for (const Case& c : cases) {
        SearchRun run;
        run.inputs.site = s;
        run.inputs.anyMatch = true;
        // The same item is judged twice, with only anyMatch flipped between the calls.
        EXPECT_EQ(ExamineResultItem(run, c.item).has_value(), c.any) << "any: " << c.item;
        run.inputs.anyMatch = false;
        EXPECT_EQ(ExamineResultItem(run, c.item).has_value(), c.strict) << "strict: " << c.item;
    }
}

TEST(Match, SchemeTypedMatchesOnlyWithScheme) {
    SearchRun run;
    run.inputs.site = "http://kestrel.example";
    EXPECT_TRUE(ExamineResultItem(run, "*~href=\"http://kestrel.example/\"").has_value());
    EXPECT_FALSE(ExamineResultItem(run, "*~href=\"https://kestrel.example/\"").has_value());
}

TEST(Match, EveryHitOfAPageGetsItsOwnRank) {
    SearchRun run;
    run.inputs = {"red fox", "fox.example", 100, true, {}};
    run.nextRank = 11;
    run.pageNumber = 2;
    run.requestUrl = "http://e.example/?q=red+fox&p=2";
    run.script.Name = "Engine";
    run.script.HomePage = "http://e.example/";
    run.resultItems = {"fox.example", "other", "www.fox.example", "fox.example/a"};
    std::vector<ResultHit> hits;
    ExamineResultItems(run, [&](const ResultHit& hit) { hits.push_back(hit); });
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].rank, 11);
    EXPECT_EQ(hits[1].rank, 13);
    EXPECT_EQ(hits[2].rank, 14);
    EXPECT_EQ(hits[2].page, 2);
    EXPECT_EQ(run.nextRank, 15);

    // The first cell is the date text exactly as passed in. The term and engine cells carry their
    // names in an HTML comment ahead of the anchor.
    const ResultRow row = MakeResultRow(hits[0], "12/12/26");
    EXPECT_EQ(row.cells,
              (std::array<std::string, 6>{
                  "12/12/26", "11", "2", "<a href=\"http://fox.example\">fox.example</a>",
                  "<!--red fox--><a href=\"http://e.example/?q=red+fox&p=2\">red fox</a>",
                  "<!--Engine--><a href=\"http://e.example/\">Engine</a>"}));
}

TEST(ResultRow, SiteAnchorGetsHttpOnlyWhenItHasNone) {
    struct Case {
        std::string site, cell;
    };
    const Case cases[] = {
        {"fox.example", "<a href=\"http://fox.example\">fox.example</a>"},
        {"HTTP://Fox.example", "<a href=\"HTTP://Fox.example\">HTTP://Fox.example</a>"},
        {"https://fox.example", "<a href=\"http://https://fox.example\">https://fox.example</a>"},
    };
    for (const Case& c : cases) {
        ResultHit hit;
        hit.site = c.site;
        EXPECT_EQ(MakeResultRow(hit, "d").cells[ResultRow::Url], c.cell);
    }
}

}  // namespace
}  // namespace ks
