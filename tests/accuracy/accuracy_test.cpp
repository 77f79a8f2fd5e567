// Scores the test catalogue's scripts on saved real result pages through the same path a
// saved page takes on the command line (the cut command): page preparation, clean-up,
// cut and match. For each annotated organic result, a search for its host with Any Match
// must record a hit at its rank on the page. Recall and precision are summed per script
// (one script per engine layout era) and must not fall below what the scripts reach now.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "accuracy/saved_pages.h"

namespace ks {
namespace {

// What a script reaches today, to three places; a change that loses accuracy fails.
struct Floor {
    double recall;
    double precision;
};

// Cuts the page with the engine's script and adds the outcome to `score`.
void ScorePage(Catalogue& catalogue, const std::string& engineName, const test::SavedPage& page,
               test::Score& score) {
    score.Add(test::CutSavedRealPage(catalogue, engineName, page));
}

void ReportAndCheck(const std::map<std::string, test::Score>& scores,
                    const std::map<std::string, Floor>& floors) {
    std::printf("\n%-28s %6s %6s %8s %10s\n", "script", "pages", "pairs", "recall", "precision");
    for (const auto& [script, score] : scores) {
        std::printf("%-28s %6d %6d %8.4f %10.4f\n", script.c_str(), score.pages, score.expected,
                    score.Recall(), score.Precision());
    }
    for (const auto& [script, score] : scores)
        EXPECT_TRUE(floors.count(script)) << "no floor for " << script;
    // Every floor is checked: a script that scored no page has lost its pages, not kept
    // its accuracy.
    for (const auto& [script, floor] : floors) {
        auto score = scores.find(script);
        if (score == scores.end() || score->second.pages == 0 || score->second.expected == 0) {
            ADD_FAILURE() << "no saved page scored " << script << " (pages in " << test::kSerpDir
                          << ")";
            continue;
        }
        // Floors are written to three places; allow their rounding, nothing more.
        EXPECT_GE(score->second.Recall() + 5e-4, floor.recall) << script;
        EXPECT_GE(score->second.Precision() + 5e-4, floor.precision) << script;
    }
}

TEST(Accuracy, EveryEngineEraKeepsItsRecallAndPrecision) {
    const std::map<std::string, Floor> floors = {
        {"ask-2007.engine", {1.000, 1.000}},         {"ask-2008-2022.engine", {1.000, 0.977}},
        {"baidu-2008-2019.engine", {1.000, 0.833}},  {"bing-2013-2014.engine", {1.000, 1.000}},
        {"bing-2015-2022.engine", {1.000, 0.915}},   {"brave-2021-2022.engine", {0.952, 0.933}},
        {"ecosia-2020-2022.engine", {1.000, 0.937}}, {"google-2015-2018.engine", {0.600, 0.545}},
        {"google-2019-2022.engine", {1.000, 0.959}}, {"naver-2014-2021.engine", {1.000, 0.918}},
        {"qwant-2016.engine", {1.000, 1.000}},       {"qwant-2021-2022.engine", {0.985, 0.970}},
        {"yahoo-1999-2003.engine", {1.000, 0.829}},  {"yahoo-2004-2017.engine", {1.000, 0.968}},
        {"yahoo-2018-2021.engine", {0.916, 0.916}},  {"yahoo-2022.engine", {1.000, 0.850}},
    };

    const std::vector<test::Era> eras = test::ReadEras();
    ASSERT_FALSE(eras.empty()) << "no script eras in tests/accuracy/eras.tsv";
    const std::vector<test::SavedPage> pages = test::LoadSavedPages();
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << test::kSerpDir;
    Catalogue catalogue(test::kAccuracyCatalogue);
    std::map<std::string, test::Score> scores;
    for (const test::SavedPage& page : pages) {
        const test::Era* era = test::EraOf(eras, page);
        ASSERT_NE(era, nullptr) << "no script era for " << page.name;
        ScorePage(catalogue, era->name, page, scores[era->script]);
    }
    ReportAndCheck(scores, floors);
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
        {"bing", "Bing", 1577836800, {1.000, 0.951}},
        {"brave", "Brave", 0, {0.952, 0.933}},
        {"ecosia", "Ecosia", 0, {1.000, 0.937}},
        {"yahoo", "Yahoo", 1609459200, {0.943, 0.735}},
        {"baidu", "Baidu", 0, {1.000, 0.833}},
        {"naver", "Naver", 0, {1.000, 0.918}},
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
    ReportAndCheck(scores, floors);
}

}  // namespace
}  // namespace ks
