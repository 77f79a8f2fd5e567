// Saving and opening a results file with 100,000 results (600,000 cell lines and the header).
// Goals: open within 2 s, save within 1 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "results/result_row.h"
#include "results/results_file.h"

namespace {

// With the fields set below, this makes 600,000 cell lines.
constexpr int kResults = 100'000;

// Built once on first use and shared by both benchmarks, so building the grid is never timed.
const ks::ResultGrid& BigGrid() {
    static const ks::ResultGrid grid = [] {
        ks::ResultGrid g;
        for (int i = 0; i < kResults; ++i) {
            ks::ResultHit hit;
            // Ranks run 1 to 1000 and repeat every thousand results. The page is rank / 10 + 1, so
            // rank 9 is on page 1 and rank 10 on page 2.
            hit.rank = i % 1000 + 1;
            hit.page = hit.rank / 10 + 1;
            hit.site = "www.kestrel-scout.example";
            hit.term = "bird of prey " + std::to_string(i % 97);
            hit.requestUrl = "http://www.engine.example/search?q=bird+of+prey&first=" +
                             std::to_string(hit.rank) + "&form=PERE";
            hit.engineName = i % 2 ? "Mojeek" : "DuckDuckGo";
            hit.engineHomePage = i % 2 ? "https://www.mojeek.com/" : "https://duckduckgo.com/";
            g.AddResultRow(ks::MakeResultRow(hit, "12/12/26"));
        }
        return g;
    }();
    return grid;
}

// The process id in the name keeps parallel runs apart; every call returns the same path.
std::string FilePath() {
    return (std::filesystem::temp_directory_path() /
            ("ks-bench-" + std::to_string(getpid()) + ".ks"))
        .string();
}

// ru_maxrss is in kB on Linux, hence / 1024. file_size throws if the file is missing, so this is
// called only after a save.
void ReportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(FilePath())) / (1024.0 * 1024.0);
}

void BM_SaveResultsFile(benchmark::State& state) {
    const ks::ResultGrid& grid = BigGrid();
    for (auto _ : state) ks::SaveResultsFile(grid, FilePath());
    ReportMemory(state);
}
BENCHMARK(BM_SaveResultsFile)->Unit(benchmark::kMillisecond);

void BM_OpenResultsFile(benchmark::State& state) {
    // The file is saved once before the loop, so only opening is timed.
    ks::SaveResultsFile(BigGrid(), FilePath());
    int64_t progressCalls = 0;
    for (auto _ : state) {
        ks::ResultGrid grid;
        // The progress callback only counts its calls, reported as an average per open.
        ks::LoadResultsFile(grid, FilePath(), [&](int64_t) { ++progressCalls; });
        benchmark::DoNotOptimize(grid.RowCount());
    }
    ReportMemory(state);
    state.counters["progress_calls"] =
        static_cast<double>(progressCalls) / static_cast<double>(state.iterations());
    // The file is removed here, after both benchmarks have used it.
    std::filesystem::remove(FilePath());
}
BENCHMARK(BM_OpenResultsFile)->Unit(benchmark::kMillisecond);

}  // namespace
