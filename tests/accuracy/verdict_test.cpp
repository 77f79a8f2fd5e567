// The page verdicts on saved real result pages: a page its era's script cuts into its
// hand-checked results is never flagged, and a page cut with another engine's script, or
// with its own script once the result markers are gone, is flagged as a layout that no
// longer matches.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "accuracy/saved_pages.h"

namespace ks {
namespace {

// How many pages got each verdict.
struct Tally {
    int pages = 0;
    std::map<Verdict, int> verdicts;
    void Add(Verdict v) {
        ++pages;
        ++verdicts[v];
    }
    int Count(Verdict v) const {
        auto it = verdicts.find(v);
        return it == verdicts.end() ? 0 : it->second;
    }
    void Print(const char* title) const {
        std::printf("%-34s %5d pages:", title, pages);
        for (Verdict v :
             {Verdict::Ok, Verdict::NoResults, Verdict::LayoutChanged, Verdict::Blocked})
            std::printf(" %s %d", VerdictName(v), Count(v));
        std::printf("\n");
    }
};

// A page is cut well when the script finds result items in it and a search finds at least
// half its results at their ranks (a page whose marker is missing can still hold the
// results' hosts somewhere).
bool CutWell(const test::PageCut& cut) {
    return cut.items > 0 && cut.expected > 0 && cut.correct * 2 >= cut.expected;
}

TEST(PageVerdicts, RightScriptsRaiseNoFalseAlarmAndWrongOrBrokenScriptsAreFlagged) {
    const std::vector<test::Era> eras = test::ReadEras();
    // The floors below were measured on this folder's pages.
    const std::vector<test::SavedPage> pages = test::LoadSavedPages(test::kSerpDir);
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << test::kSerpDir;
    Catalogue catalogue(test::kAccuracyCatalogue);

    Tally wellCut, poorlyCut, wrong, otherEra, markersGone;
    std::vector<std::string> falseAlarms;
    for (const test::SavedPage& page : pages) {
        const test::Era* era = test::EraOf(eras, page);
        ASSERT_NE(era, nullptr) << "no script era for " << page.name;
        const test::PageCut right = test::CutSavedRealPage(catalogue, era->name, page);
        (CutWell(right) ? wellCut : poorlyCut).Add(right.verdict.verdict);
        const test::PageCut gone = test::CutSavedRealPage(catalogue, era->name, page, true);
        markersGone.Add(gone.verdict.verdict);
        if (CutWell(right) && right.verdict.verdict != Verdict::Ok)
            falseAlarms.push_back(page.name + ": " + VerdictName(right.verdict.verdict) + " (" +
                                  right.verdict.reason + ")");
        // Every other engine's scripts, one per era, and the engine's scripts for its other
        // eras (which may still cut a page whose layout changed little).
        for (const test::Era& other : eras) {
            if (&other == era) continue;
            const test::PageCut cut = test::CutSavedRealPage(catalogue, other.name, page);
            (other.engine == page.engine ? otherEra : wrong).Add(cut.verdict.verdict);
        }
    }
    std::printf("\n");
    wellCut.Print("right script, page cut well");
    poorlyCut.Print("right script, page cut poorly");
    wrong.Print("another engine's script");
    otherEra.Print("the engine's script of another era");
    markersGone.Print("its era's script, markers gone");
    for (const std::string& line : falseAlarms) std::printf("false alarm: %s\n", line.c_str());

    EXPECT_GT(wellCut.pages, 100);
    EXPECT_EQ(wellCut.Count(Verdict::Ok), wellCut.pages);
    // What the signals reach today, to three places; the rest are pages that another
    // engine's generic markers (a plain list item, "domain") happen to cut.
    const double detected = double(wrong.Count(Verdict::LayoutChanged)) / wrong.pages;
    std::printf("wrong-script pages flagged layout-changed: %.4f\n", detected);
    EXPECT_GE(detected + 5e-4, 0.935);
    // The era's own script whose markers are gone never passes a page as ok; the pages it
    // does not call layout-changed are small ones of one to three results, and book
    // searches, which link only to the engine.
    EXPECT_EQ(markersGone.Count(Verdict::Ok), 0);
    const double goneChanged =
        double(markersGone.Count(Verdict::LayoutChanged)) / markersGone.pages;
    std::printf("pages whose markers are gone flagged layout-changed: %.4f\n", goneChanged);
    EXPECT_GE(goneChanged + 5e-4, 0.911);
    // Another era's script of the same engine may still cut a page well (the layout changed
    // little), so this only keeps what the signals flag today: mostly layout-changed, and
    // no-results for small early pages and for book searches that link only to the engine.
    const double otherEraFlagged = 1.0 - double(otherEra.Count(Verdict::Ok)) / otherEra.pages;
    std::printf("other-era pages flagged: %.4f\n", otherEraFlagged);
    EXPECT_GE(otherEraFlagged + 5e-4, 0.740);
}

}  // namespace
}  // namespace ks
