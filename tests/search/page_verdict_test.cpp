// The verdict on a page once it is cut: result pages, the pages engines serve instead of
// results, a layout that moved on, and the engine's own signs.
#include "search/page_verdict.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "literal_links.h"
#include "search/page_chain.h"
#include "search/page_fetch.h"
#include "search/saved_page.h"
#include "support/local_engine.h"
#include "support/trouble_pages.h"

namespace ks {
namespace {

using test::ResultPage;

// Both item sets cut at the same marker, so pages built around <li class="res"> split into items
// and pages without it give none.
EngineScript KestrelScript() {
    EngineScript s;
    s.Name = "Kestrel";
    s.HomePage = "https://www.kestrel-search.test/";
    s.AIncStart = s.BIncStart = "<li class=\"res\">";
    return s;
}

// Judges a first page the way a run would, with only term, script and signs set. Empty signs leave
// only the built-in checks.
PageVerdict Judge(const std::string& page, const std::string& term, const PageSigns& signs = {}) {
    SearchRun run;
    run.inputs.term = term;
    run.script = KestrelScript();
    run.signs = signs;
    run.pageNumber = 1;
    return CutSavedPage(run, page);
}

// find is case-sensitive, so the next search from the same spot passes over the new Href= and
// moves on instead of finding it again.
std::string MixedCaseLinks(std::string page) {
    for (size_t at = page.find("href="); at != std::string::npos; at = page.find("href=", at))
        page.replace(at, 5, "Href=");
    return page;
}

TEST(PageVerdict, TellsResultPagesFromBlockedChangedAndEmptyOnes) {
    // One result marker placed before the first card makes the moved page cut into one item while
    // it still holds ten result links.
    const std::string movedWithOneMarker = test::MovedLayoutPage().replace(
        test::MovedLayoutPage().find("<li class=\"result-card\">"), 0, "<li class=\"res\">");
    struct Case {
        const char* what;
        std::string page;
        std::string term;
        Verdict verdict;
        std::string reason;
    };
    // The moved pages report a changed layout as items against result links, as in 1 item for 10.
    // The tiny page, with neither items nor links, counts as no results. In this table only the Ok
    // rows have an empty reason.
    const Case cases[] = {
        {"results", ResultPage(1, 10, {3}), "fox", Verdict::Ok, ""},
        {"one result", ResultPage(1, 1, {}), "fox", Verdict::Ok, ""},
        {"captcha", test::CaptchaPage(), "fox", Verdict::Blocked, "captcha page"},
        {"consent", test::ConsentPage(), "fox", Verdict::Blocked, "consent wall"},
        {"traffic", test::UnusualTrafficPage(), "fox", Verdict::Blocked, "unusual-traffic page"},
        {"no results", test::NoResultsPage("zqxv"), "zqxv", Verdict::NoResults,
         "'no results found'"},
        // The term's own words are no sign: nothing was found for "captcha".
        {"no results for captcha", test::NoResultsPage("captcha"), "captcha", Verdict::NoResults,
         "'no results found'"},
        {"results about captchas", test::CaptchaResultsPage(), "captcha", Verdict::Ok, ""},
        {"moved layout", test::MovedLayoutPage(), "gardening", Verdict::LayoutChanged,
         "0 items for 10 result links"},
        {"one marker left", movedWithOneMarker, "gardening", Verdict::LayoutChanged,
         "1 item for 10 result links"},
        // Links written with a capital H count as links all the same.
        {"moved layout, Href", MixedCaseLinks(test::MovedLayoutPage()), "gardening",
         Verdict::LayoutChanged, "0 items for 10 result links"},
        {"tiny unknown page", "<html><body>Service resting</body></html>", "fox",
         Verdict::NoResults, "0 items for 0 result links"},
    };
    for (const Case& c : cases) {
        const PageVerdict verdict = Judge(c.page, c.term);
        EXPECT_EQ(VerdictName(verdict.verdict), std::string(VerdictName(c.verdict))) << c.what;
        EXPECT_EQ(verdict.reason, c.reason) << c.what;
    }
}

// Signs match without regard to letter case: Is Resting finds Kestrel is resting, and nothing for
// finds Nothing for. Without signs the resting page falls to the built-in checks and ends as no
// results. The reason quotes the sign as the signs spell it.
TEST(PageVerdict, TheEnginesOwnSignsComeFirst) {
    const std::string resting =
        "<html><body><h1>Kestrel is resting</h1><p>Come back in a while.</p></body></html>";
    PageSigns signs;
    signs.blocked = {"Is Resting"};
    signs.noResults = {"nothing for"};
    EXPECT_EQ(Judge(resting, "fox").verdict, Verdict::NoResults);
    const PageVerdict blocked = Judge(resting, "fox", signs);
    EXPECT_EQ(blocked.verdict, Verdict::Blocked);
    EXPECT_EQ(blocked.reason, "the engine's sign 'Is Resting'");
    const PageVerdict empty =
        Judge("<html><body><p>Nothing for zqxv today.</p></body></html>", "zqxv", signs);
    EXPECT_EQ(empty.verdict, Verdict::NoResults);
    EXPECT_EQ(empty.reason, "the engine's sign 'nothing for'");
    // A page the script cuts stays a result page whatever signs it holds.
    EXPECT_EQ(Judge(ResultPage(1, 10, {}, "<p>Kestrel is resting</p>"), "fox", signs).verdict,
              Verdict::Ok);
}

// Of the statuses tried, only 403, 429 and 503 count as refusals. Status 0, a redirect, 404 and
// the other 5xx codes do not.
TEST(PageVerdict, RefusalStatusesAreBlocks) {
    for (int status : {403, 429, 503}) {
        EXPECT_TRUE(IsRefusalStatus(status)) << status;
        const PageVerdict verdict = RefusedPageVerdict(status);
        EXPECT_EQ(verdict.verdict, Verdict::Blocked);
        EXPECT_EQ(verdict.reason, "HTTP " + std::to_string(status));
    }
    for (int status : {0, 200, 302, 404, 500, 502}) EXPECT_FALSE(IsRefusalStatus(status)) << status;
}

// The one-pass link count against the count as first written, on every saved page (as the
// chain leaves it) and on generated pages full of what its rules turn on: "href=" in any
// letter case, quotes, escapes of ":" and "/", hosts in any case, the engine's own hosts.
std::pair<int, int> Counted(const SearchRun& run, const std::string& cleaned) {
    // Packs the link count and the host count into a pair, so both are compared with the reference
    // in one assertion.
    const PageSignals signals = MeasurePage(run, cleaned);
    return {signals.resultLinks, signals.resultHosts};
}

// Pages go through the same fetch and clean-up a run uses, via a fetcher that serves the saved
// text. A missing directory makes the iterator throw and an empty one fails the page count, so the
// test cannot pass on no pages.
TEST(PageVerdict, CountsTheLinksTheLiteralCountFindsOnSavedPages) {
    SearchRun run;
    run.script = KestrelScript();
    run.requestUrl = "https://www.google.com/search?q=fox";
    int pages = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KS_SOURCE_DIR) + "/tests/data/serp")) {
        if (!entry.path().string().ends_with(".html.gz")) continue;
        MemoryPageFetcher fetcher(ReadSavedPage(entry.path()));
        const std::string cleaned = CleanUpPage(FetchPageText(run, fetcher));
        ASSERT_EQ(Counted(run, cleaned), reference::LiteralResultLinks(run, cleaned))
            << entry.path();
        ++pages;
    }
    EXPECT_GT(pages, 100);
}

TEST(PageVerdict, CountsTheLinksTheLiteralCountFindsOnGeneratedPages) {
    // The fixed seed makes every round's page the same from one run to the next, so a failing page
    // can be rebuilt.
    std::mt19937 random(17);
    // The NUL piece is built with an explicit length of 1, because the literal alone would give an
    // empty string.
    const std::vector<std::string> pieces = {"href=",
                                             "HREF=",
                                             "hReF=",
                                             "href",
                                             "=",
                                             "\"",
                                             "'",
                                             " ",
                                             ">",
                                             "http://",
                                             "HTTPS://",
                                             "://",
                                             "%3a",
                                             "%3A",
                                             "%2f",
                                             "%2F",
                                             "%",
                                             "/",
                                             "a.b",
                                             "A.B",
                                             "www.Kestrel-Search.test",
                                             "kestrel-search.test",
                                             "x.co.uk",
                                             "?q=",
                                             "#",
                                             "&",
                                             ":80",
                                             ".",
                                             "Site.Example",
                                             "site.example",
                                             std::string("\0", 1)};
    // There are 4000 rounds, each with a fresh run and a page of 0 to 59 pieces, as random() % 60
    // allows. On a mismatch the page itself is printed.
    for (int round = 0; round < 4000; ++round) {
        SearchRun run;
        run.script = KestrelScript();
        std::string page;
        for (int i = 0, n = static_cast<int>(random() % 60); i < n; ++i)
            page += pieces[random() % pieces.size()];
        ASSERT_EQ(Counted(run, page), reference::LiteralResultLinks(run, page)) << page;
    }
}

}  // namespace
}  // namespace ks
