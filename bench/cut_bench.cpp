// Cutting a 1 MB result page with 200 numbered markers: the one-pass cut against the
// literal step-by-step algorithm it replaces. Both must give the same items. Also the
// markers the literal algorithm takes quadratic time on (a bare number, separator bytes in
// the marker) on a 350 KB page full of numbers, where it took close to a minute.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "literal_cut.h"
#include "search/result_extraction.h"

namespace {

ks::SearchRun MarkedRun() {
    ks::SearchRun run;
    run.pageNumber = 1;
    run.nextRank = 1;
    run.script.AIncStart = "<li class=\"result\" data-rank=\"";
    run.script.AIncEnd = "\">";
    run.script.ANumberInc = true;
    return run;
}

const std::string& Page() {
    static const std::string page = [] {
        std::string text = "<html><head><title>results</title></head><body>";
        const std::string filler(5000, 'x');
        for (int n = 1; n <= 200; ++n) {
            text += "<li class=\"result\" data-rank=\"" + std::to_string(n) +
                    "\"><a href=\"http://site" + std::to_string(n) + ".example/\">Result</a><p>" +
                    filler + "</p>";
        }
        while (text.size() < (1 << 20)) text += "<div>footer</div>";
        return text + "</body></html>";
    }();
    return page;
}

void CheckSameItems() {
    ks::SearchRun fast = MarkedRun(), literal = MarkedRun();
    ks::CutResultItems(fast, Page());
    ks::reference::LiteralCutResultItems(literal, Page());
    if (fast.resultItems != literal.resultItems || fast.lastPageText != literal.lastPageText ||
        fast.resultItems.size() != 200) {
        std::cerr << "the one-pass cut differs from the literal algorithm\n";
        std::exit(1);
    }
}

void BM_CutResultItems(benchmark::State& state) {
    CheckSameItems();
    for (auto _ : state) {
        ks::SearchRun run = MarkedRun();
        ks::CutResultItems(run, Page());
        benchmark::DoNotOptimize(run.resultItems);
    }
}

void BM_LiteralCutResultItems(benchmark::State& state) {
    for (auto _ : state) {
        ks::SearchRun run = MarkedRun();
        ks::reference::LiteralCutResultItems(run, Page());
        benchmark::DoNotOptimize(run.resultItems);
    }
}

// Marker shapes by index: a bare number, a numbered marker with separator bytes, an
// unnumbered marker with separator bytes.
ks::SearchRun ShapedRun(int64_t shape) {
    ks::SearchRun run;
    run.pageNumber = 1;
    run.nextRank = 1;
    run.script.ANumberInc = shape != 2;
    run.script.AIncStart = shape == 0 ? "" : "<li*";
    run.script.AIncEnd = shape == 1 ? "~>" : "";
    return run;
}

const std::string& NumberPage() {
    static const std::string page = [] {
        std::string text = "<html><body>";
        for (int n = 1; text.size() < 350 * 1024; ++n)
            text += "<li*" + std::to_string(n) + "~><a href=\"http://site" + std::to_string(n) +
                    ".example/\">" + std::to_string(n * 7919) + "</a>";
        return text + "</body></html>";
    }();
    return page;
}

void BM_CutAwkwardMarkers(benchmark::State& state) {
    for (auto _ : state) {
        ks::SearchRun run = ShapedRun(state.range(0));
        ks::CutResultItems(run, NumberPage());
        benchmark::DoNotOptimize(run.resultItems);
    }
}

BENCHMARK(BM_CutResultItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAwkwardMarkers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralCutResultItems)->Unit(benchmark::kMillisecond);

}  // namespace
