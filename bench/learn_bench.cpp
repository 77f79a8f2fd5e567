// engine learn's work on two large saved result pages (519 KB and 675 KB, Google's of 2019
// and 2022) with their first five annotated results: the goal is at most 2 s.
#include <benchmark/benchmark.h>

#include <regex>

#include "search/saved_page.h"
#include "search/script_learning.h"

namespace {

ks::LearningPage Page(const std::string& name) {
    const std::string base = std::string(KS_SERP_DIR) + "/" + name;
    ks::LearningPage page{name, ks::ReadSavedPage(base + ".html.gz"), {}};
    const std::string annotation = ks::ReadSavedPage(base + ".expected.json");
    const std::regex url("\"url\": \"([^\"]*)\"");
    // The first "url" is the request's, those of the results follow.
    auto it = std::sregex_iterator(annotation.begin(), annotation.end(), url);
    for (++it; it != std::sregex_iterator() && page.expected.size() < 5; ++it)
        page.expected.push_back((*it)[1]);
    return page;
}

void BM_LearnFromTwoLargePages(benchmark::State& state) {
    const std::vector<ks::LearningPage> pages = {
        Page("google-hola-games-1552338270"),
        Page("google-modern-times-chaplin-watch-online-1662343522")};
    for (auto _ : state) benchmark::DoNotOptimize(ks::LearnCut(pages, {}));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(pages[0].bytes.size() + pages[1].bytes.size()));
}
BENCHMARK(BM_LearnFromTwoLargePages)->Unit(benchmark::kMillisecond);

}  // namespace
