// Scores the test catalogue's scripts on saved real result pages through the same path a
// saved page takes on the command line (the cut command): page preparation, clean-up,
// cut and match; a page judged blocked or changed in layout finds nothing, as in a run.
// Exact rank: for each annotated organic result, a search for its host with
// Any Match must record a hit at its rank on the page. Order: the sites the items show must
// come in the annotated order, a result's sitelinks counted once, which forgives
// annotations that numbered sitelinks as results of their own or began at 2. Recall and
// precision of both are summed per script (one script per engine layout era) and must not
// fall below what the scripts reach now. KS_ACCURACY_PAGES=1 in the environment prints
// every page's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "accuracy/saved_pages.h"

namespace ks {
namespace {

// What a script reaches today, to three places, by exact rank and by order; a change that
// loses accuracy fails.
struct Floor {
    double recall;
    double precision;
    double orderRecall;
    double orderPrecision;
};

// Cuts the page with the engine's script and adds the outcome to `score`.
test::PageCut ScorePage(Catalogue& catalogue, const std::string& engineName,
                        const test::SavedPage& page, test::Score& score) {
    const test::PageCut cut = test::CutSavedRealPage(catalogue, engineName, page);
    score.Add(cut);
    if (std::getenv("KS_ACCURACY_PAGES")) test::PrintPageCut(page, cut);
    return cut;
}

void Report(const char* title, const std::map<std::string, test::Score>& scores) {
    std::printf("\n%-28s %6s %6s %8s %10s %8s %10s\n", title, "pages", "pairs", "recall",
                "precision", "order r", "order p");
    for (const auto& [script, score] : scores) {
        std::printf("%-28s %6d %6d %8.4f %10.4f %8.4f %10.4f\n", script.c_str(), score.pages,
                    score.expected, score.Recall(), score.Precision(), score.OrderRecall(),
                    score.OrderPrecision());
    }
}

void Check(const std::map<std::string, test::Score>& scores, const std::map<std::string, Floor>& floors) {
    for (const auto& [script, score] : scores)
        EXPECT_TRUE(floors.count(script)) << "no floor for " << script;
    // Every floor is checked: a script that scored no page has lost its pages, not kept
    // its accuracy.
    for (const auto& [script, floor] : floors) {
        auto score = scores.find(script);
        if (score == scores.end() || score->second.pages == 0 || score->second.expected == 0) {
            ADD_FAILURE() << "no saved page scored " << script << " (pages in " << test::kSerpDir
                          << " and " << test::kSogou360Dir << ")";
            continue;
        }
        // Floors are written to three places; allow their rounding, nothing more.
        EXPECT_GE(score->second.Recall() + 5e-4, floor.recall) << script;
        EXPECT_GE(score->second.Precision() + 5e-4, floor.precision) << script;
        EXPECT_GE(score->second.OrderRecall() + 5e-4, floor.orderRecall) << script;
        EXPECT_GE(score->second.OrderPrecision() + 5e-4, floor.orderPrecision) << script;
    }
}

// Scripts are written on half of their era's pages and checked on the other half: of the
// era's pages in time order, the first, third, fifth... are the written-on half, the
// second, fourth... the held-out half. Floors hold for all pages; the held-out figures
// are printed to show that a change carries over to pages it was not made for.
TEST(Accuracy, EveryEngineEraKeepsItsRecallAndPrecision) {
    const std::map<std::string, Floor> floors = {
        // script                      recall precision order r order p
        {"360-2019-2022.engine", {1.000, 0.891, 1.000, 0.896}},
        {"ask-2007.engine", {1.000, 1.000, 1.000, 1.000}},
        {"ask-2008-2022.engine", {1.000, 0.977, 1.000, 0.976}},
        {"baidu-2008-2019.engine", {1.000, 0.833, 1.000, 0.833}},
        {"bing-2013-2014.engine", {1.000, 1.000, 1.000, 1.000}},
        {"bing-2015-2022.engine", {1.000, 0.915, 1.000, 0.909}},
        {"brave-2021-2022.engine", {0.952, 0.933, 1.000, 0.977}},
        {"ecosia-2020-2022.engine", {1.000, 0.937, 1.000, 0.935}},
        {"google-2015-2018.engine", {0.600, 0.545, 1.000, 1.000}},
        {"google-2019-2022.engine", {1.000, 0.977, 1.000, 0.740}},
        {"naver-2014-2021.engine", {1.000, 0.918, 1.000, 0.963}},
        {"qwant-2016.engine", {1.000, 1.000, 1.000, 1.000}},
        {"qwant-2021-2022.engine", {0.985, 0.970, 0.994, 0.916}},
        {"sogou-2012-2020.engine", {0.782, 0.642, 0.967, 0.967}},
        {"yahoo-1999-2003.engine", {1.000, 0.829, 1.000, 0.803}},
        {"yahoo-2004-2017.engine", {1.000, 0.968, 1.000, 0.967}},
        {"yahoo-2018-2021.engine", {0.916, 0.916, 0.937, 0.882}},
        {"yahoo-2022.engine", {1.000, 0.850, 1.000, 0.894}},
    };

    const std::vector<test::Era> eras = test::ReadEras();
    ASSERT_FALSE(eras.empty()) << "no script eras in tests/accuracy/eras.tsv";
    std::vector<test::SavedPage> pages = test::LoadSavedPages();
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << test::kSerpDir;
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    Catalogue catalogue(test::kAccuracyCatalogue);
    std::map<std::string, test::Score> scores, heldOut;
    for (const test::SavedPage& page : pages) {
        const test::Era* era = test::EraOf(eras, page);
        ASSERT_NE(era, nullptr) << "no script era for " << page.name;
        test::Score& score = scores[era->script];
        const test::PageCut cut = ScorePage(catalogue, era->name, page, score);
        if (score.pages % 2 == 0) heldOut[era->script].Add(cut);
    }
    Report("held-out half", heldOut);
    Report("all pages", scores);
    Check(scores, floors);
}

// The shipped scripts of the engines the saved pages cover, on those engines' recent pages.
TEST(Accuracy, ShippedScriptsKeepTheirAccuracyOnRecentPages) {
    struct Shipped {
        std::string engine;
        std::string name;
        long long since;
        Floor floor;
    };
    const Shipped shipped[] = {
        {"bing", "Bing", 1577836800, {1.000, 0.951, 1.000, 0.946}},
        {"brave", "Brave", 0, {0.952, 0.933, 1.000, 0.977}},
        {"ecosia", "Ecosia", 0, {1.000, 0.937, 1.000, 0.935}},
        {"yahoo", "Yahoo", 1609459200, {0.943, 0.735, 0.959, 0.903}},
        {"baidu", "Baidu", 0, {1.000, 0.833, 1.000, 0.833}},
        {"naver", "Naver", 0, {1.000, 0.918, 1.000, 0.963}},
        {"sogou", "Sogou", 0, {0.782, 0.642, 0.967, 0.967}},
        {"360", "360 Search", 0, {1.000, 0.891, 1.000, 0.896}},
    };
    const std::vector<test::SavedPage> pages = test::LoadSavedPages();
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << test::kSerpDir;
    Catalogue catalogue(test::kShippedCatalogue);
    std::map<std::string, test::Score> scores;
    std::map<std::string, Floor> floors;
    for (const Shipped& s : shipped) {
        floors[s.name] = s.floor;
        for (const test::SavedPage& page : pages) {
            if (page.engine == s.engine && page.timestamp >= s.since)
                ScorePage(catalogue, s.name, page, scores[s.name]);
        }
    }
    Report("shipped script", scores);
    Check(scores, floors);
}

}  // namespace
}  // namespace ks
