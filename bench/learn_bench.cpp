// engine learn's work on two large saved result pages (519 KB and 675 KB, Google's of 2019
// and 2022) with their first five annotated results: the goal is at most 2 s. And on a
// page of about 1 MB whose results stand apart by thousands of different tags, as a page
// with large inline pictures or a hostile one does: the markers tried are bounded.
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

// Five results, each followed by `tags` tags of its own, none of them repeated.
ks::LearningPage PageOfManyTags(int tags) {
    ks::LearningPage page{"many tags", "<html><body>", {}};
    int tag = 0;
    for (int n = 1; n <= 5; ++n) {
        const std::string host = "https://site" + std::to_string(n) + ".test/";
        page.bytes += "<div class=\"res\"><a href=\"" + host + "\">Result</a></div>";
        for (const int last = tag + tags; tag < last; ++tag)
            page.bytes += "<div class=\"c" + std::to_string(tag) + "\">z</div>";
        page.expected.push_back(host);
    }
    page.bytes += "</body></html>";
    return page;
}

void BM_LearnFromAPageOfManyTagsBetweenResults(benchmark::State& state) {
    const std::vector<ks::LearningPage> pages = {PageOfManyTags(static_cast<int>(state.range(0)))};
    for (auto _ : state) benchmark::DoNotOptimize(ks::LearnCut(pages, {}));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pages[0].bytes.size()));
}
BENCHMARK(BM_LearnFromAPageOfManyTagsBetweenResults)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
