// Learns a script per engine layout era with `engine learn`, as a user repairing an engine
// would: from the era's earliest and latest pages (the two most apart) and their first five
// annotated results, keeping the era's request. Scores the learned script on the era's
// other pages with the accuracy test's scorer, by exact rank and by order, next to the
// hand-written script, and holds it to the floors below. KS_ACCURACY_PAGES=1 in the
// environment prints the pages learned from and every scored page's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "accuracy/saved_pages.h"
#include "scripts/catalogue_text.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

constexpr size_t kEnoughPages = 4;  // two to learn from, two or more to score on
constexpr size_t kResultsNamed = 5;
constexpr const char* kColumns = "  recall     prec   recall     prec";

// What the learned script must reach on the pages it was not learned from.
struct Floor {
    double recall;
    double precision;
    double orderRecall;
    double orderPrecision;
};

// A page whose first annotated results are ranks 1 to 5 and no ads, as a user reading it
// names them.
bool NamesItsFirstResults(const test::SavedPage& page) {
    if (page.results.size() < kResultsNamed) return false;
    for (size_t i = 0; i < kResultsNamed; ++i) {
        const test::SavedPage::Annotated& result = page.results[i];
        if (result.rank != static_cast<int>(i) + 1 || result.unscorable.rfind("an ad", 0) == 0)
            return false;
    }
    return true;
}

std::vector<std::string> LearnArguments(const test::Era& era,
                                        const std::vector<const test::SavedPage*>& from,
                                        const std::string& output) {
    std::vector<std::string> args = {"engine", "learn",  "--catalogue", test::kAccuracyCatalogue,
                                     "--from", era.name, "--output",    output};
    for (const test::SavedPage* page : from) {
        args.insert(args.end(), {"--page", test::kSerpDir + "/" + page->name + ".html.gz"});
        for (size_t i = 0; i < kResultsNamed; ++i)
            args.insert(args.end(), {"--expect", page->results[i].url});
    }
    return args;
}

TEST(LearnedScripts, HoldOnTheOtherPagesOfTheirEra) {
    // Measured when the learner was written, set a little below. Exact rank holds a
    // learned script to the annotators' numbering, which it cannot learn from pages whose
    // first results are ranks 1 to 5: Google's basic pages count the tab bar as rank 1,
    // Qwant's count the ads, Yahoo 1999-2003's the directory categories. Order shows the
    // results a script finds whatever their numbering. Two pages show the sub-layouts of
    // their own years only: an era's pages of another kind (Google's basic pages, Bing's
    // image results, Yahoo's other years) are judged layout-changed and find nothing.
    const std::map<std::string, Floor> floors = {
        {"ask-2007.engine", {0.98, 0.98, 0.98, 0.98}},
        {"ask-2008-2022.engine", {0.98, 0.81, 0.98, 0.77}},
        // The other pages' results are all opaque redirects: only the learning is checked.
        {"baidu-2008-2019.engine", {0.0, 0.0, 0.0, 0.0}},
        {"bing-2015-2022.engine", {0.77, 0.93, 0.76, 0.93}},
        {"brave-2021-2022.engine", {0.93, 0.87, 0.98, 0.92}},
        {"ecosia-2020-2022.engine", {0.98, 0.78, 0.98, 0.89}},
        {"google-2019-2022.engine", {0.20, 0.66, 0.28, 0.70}},
        {"naver-2014-2021.engine", {0.98, 0.98, 0.98, 0.98}},
        {"qwant-2021-2022.engine", {0.36, 0.36, 0.93, 0.93}},
        {"yahoo-1999-2003.engine", {0.34, 0.67, 0.52, 0.86}},
        {"yahoo-2018-2021.engine", {0.50, 0.81, 0.51, 0.42}},
    };
    const std::vector<test::Era> eras = test::ReadEras();
    ASSERT_FALSE(eras.empty()) << "no script eras in tests/accuracy/eras.tsv";
    // The floors were measured on the main saved pages; Sogou and 360 Search have none yet.
    const std::vector<test::SavedPage> pages = test::LoadSavedPages(test::kSerpDir);
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << test::kSerpDir;
    std::map<std::string, std::vector<const test::SavedPage*>> pagesOfEra;
    for (const test::SavedPage& page : pages) {
        if (const test::Era* era = test::EraOf(eras, page))
            pagesOfEra[era->script].push_back(&page);
    }

    Catalogue catalogue(test::kAccuracyCatalogue);
    test::TempDir home;
    const std::map<std::string, std::string> env = {{"HOME", home.Path().string()},
                                                    {"XDG_CONFIG_HOME", (home / "config").string()},
                                                    {"XDG_DATA_HOME", (home / "data").string()}};
    std::printf("\n%-26s %5s %-35s %-35s\n", "", "", "learned: rank, then order",
                "by hand: rank, then order");
    std::printf("%-26s %5s %35s %35s\n", "era", "pages", kColumns, kColumns);
    size_t erasLearned = 0;
    for (const test::Era& era : eras) {
        std::vector<const test::SavedPage*> eraPages = pagesOfEra[era.script];
        if (eraPages.size() < kEnoughPages) continue;
        auto floor = floors.find(era.script);
        if (floor == floors.end()) {
            ADD_FAILURE() << "no floor for " << era.script;
            continue;
        }
        std::stable_sort(eraPages.begin(), eraPages.end(),
                         [](const auto* a, const auto* b) { return a->timestamp < b->timestamp; });
        std::vector<const test::SavedPage*> named;
        std::copy_if(eraPages.begin(), eraPages.end(), std::back_inserter(named),
                     [](const auto* page) { return NamesItsFirstResults(*page); });
        ASSERT_GE(named.size(), 2u) << era.script << ": too few pages name their first results";
        const std::vector<const test::SavedPage*> from = {named.front(), named.back()};
        const std::string output = (home / era.script).string();
        std::fflush(stdout);  // the child must not inherit what is still buffered
        const test::ProcessResult learn =
            test::RunProcess(KS_CLI, LearnArguments(era, from, output), env);
        ASSERT_EQ(learn.exitCode, 0) << era.script << ": " << learn.err;
        if (std::getenv("KS_ACCURACY_PAGES"))
            std::printf("%s learned from %s and %s\n", era.script.c_str(), from[0]->name.c_str(),
                        from[1]->name.c_str());
        PageSigns signs;
        const EngineRecord learned = ParseEngineText(test::ReadFile(output), output, &signs);
        test::Score learnedScore, handScore;
        for (const test::SavedPage* page : eraPages) {
            if (page == from[0] || page == from[1]) continue;
            const test::PageCut cut = test::CutSavedRealPage(learned, signs, *page);
            if (std::getenv("KS_ACCURACY_PAGES")) test::PrintPageCut(*page, cut);
            learnedScore.Add(cut);
            handScore.Add(test::CutSavedRealPage(catalogue, era.name, *page));
        }
        ++erasLearned;
        if (learnedScore.expected == 0) {
            // Every result of these pages is an opaque redirect: no host to search for.
            std::printf("%-26s %5d %s\n", era.script.c_str(), learnedScore.pages,
                        "(no scorable result)");
            continue;
        }
        std::printf("%-26s %5d %8.3f %8.3f %8.3f %8.3f  %8.3f %8.3f %8.3f %8.3f\n",
                    era.script.c_str(), learnedScore.pages, learnedScore.Recall(),
                    learnedScore.Precision(), learnedScore.OrderRecall(),
                    learnedScore.OrderPrecision(), handScore.Recall(), handScore.Precision(),
                    handScore.OrderRecall(), handScore.OrderPrecision());
        EXPECT_GE(learnedScore.Recall(), floor->second.recall) << era.script;
        EXPECT_GE(learnedScore.Precision(), floor->second.precision) << era.script;
        EXPECT_GE(learnedScore.OrderRecall(), floor->second.orderRecall) << era.script;
        EXPECT_GE(learnedScore.OrderPrecision(), floor->second.orderPrecision) << era.script;
    }
    EXPECT_GT(erasLearned, 0u) << "no era has " << kEnoughPages << " saved pages";
}

}  // namespace
}  // namespace ks
