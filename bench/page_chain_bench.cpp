// The page chain (7-bit filter, line-break strip, page end, clean-up, cut, match) over the
// saved real result pages, each cut by its engine era's script, against one memchr pass
// over the same bytes; and its cost per MB on a 50 MB page against 1 MB slices of that
// page. The two ratios are counters, timed in the same iterations (thread CPU time, so
// that other processes on the machine weigh less); run with --benchmark_repetitions for
// their spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scripts/catalogue_text.h"
#include "search/match.h"
#include "search/page_chain.h"
#include "search/page_fetch.h"
#include "search/saved_page.h"

namespace {

struct SavedPage {
    std::string bytes;
    ks::EngineScript script;
};

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script of the era a page was saved in: NAME is engine-slug-timestamp, and each line
// of eras.tsv gives an engine, a timestamp range and a script file.
ks::EngineScript EraScript(const std::string& name) {
    const std::string engine = name.substr(0, name.find('-'));
    const long long stamp = std::stoll(name.substr(name.rfind('-') + 1));
    std::istringstream eras(FileText(KS_ACCURACY_DIR "/eras.tsv"));
    std::string line;
    while (std::getline(eras, line)) {
        std::istringstream fields(line);
        std::string era, first, last, script;
        fields >> era >> first >> last >> script;
        if (era != engine || first == "first_timestamp") continue;
        if (stamp < std::stoll(first) || stamp > std::stoll(last)) continue;
        const std::string file = KS_ACCURACY_DIR "/engines/" + script;
        return ks::ParseEngineText(FileText(file), file).script;
    }
    throw std::runtime_error("no era script for " + name);
}

const std::vector<SavedPage>& SavedPages() {
    static const std::vector<SavedPage> pages = [] {
        std::vector<SavedPage> found;
        for (const auto& entry : std::filesystem::directory_iterator(KS_SERP_DIR)) {
            const std::string file = entry.path().filename().string();
            if (!file.ends_with(".html.gz")) continue;
            found.push_back(
                {ks::ReadSavedPage(entry.path()), EraScript(file.substr(0, file.size() - 8))});
        }
        if (found.empty()) throw std::runtime_error("no saved pages in " KS_SERP_DIR);
        return found;
    }();
    return pages;
}

// Saved pages joined up to `size` bytes: a page as large as a run could meet.
std::string PageOfSize(size_t size) {
    std::string page;
    for (size_t i = 0; page.size() < size; ++i) page += SavedPages()[i % SavedPages().size()].bytes;
    page.resize(size);
    return page;
}

// A script that cuts at every link: on a page joined from many, any era's markers would
// leave most of it uncut.
ks::EngineScript LinkCuttingScript() {
    ks::EngineScript script;
    script.AIncStart = "<a href=";
    return script;
}

// Receives a page as the run's HTTP client does: in pieces of curl's buffer size, into the
// memory the chain handed back from the previous page, each piece's high bits cleared as
// it arrives.
class ReceivingFetcher : public ks::PageFetcher {
public:
    explicit ReceivingFetcher(const std::string& bytes) : m_bytes(bytes) {}

    std::string Get(const std::string& /*url*/) override {
        constexpr size_t kPiece = 16384;
        m_body.clear();
        m_body.reserve(m_bytes.size() + ks::kPageEndSlack);
        for (size_t at = 0; at < m_bytes.size(); at += kPiece) {
            const size_t n = std::min(kPiece, m_bytes.size() - at);
            m_body.append(m_bytes, at, n);
            ks::ClearHighBits(m_body.data() + at, n);
        }
        return std::move(m_body);
    }
    void Reuse(std::string buffer) override { m_body = std::move(buffer); }

private:
    const std::string& m_bytes;
    std::string m_body;
};

// One page of a run: the run's state, and the memory it holds, carries over to the next.
size_t RunChain(ks::SearchRun& run, const std::string& bytes, const ks::EngineScript& script) {
    run.inputs.site = "wikipedia.org";
    run.script = script;
    run.pageNumber = 1;
    run.nextRank = 1;
    ReceivingFetcher fetcher(bytes);
    ks::CutPageText(run, ks::FetchPageText(run, fetcher));
    size_t hits = 0;
    ks::ExamineResultItems(run, [&](const ks::ResultHit&) { ++hits; });
    return hits + run.resultItems.size();
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

size_t ChainOverSavedPages(ks::SearchRun& run) {
    size_t work = 0;
    for (const SavedPage& page : SavedPages()) work += RunChain(run, page.bytes, page.script);
    return work;
}

size_t MemchrOverSavedPages() {
    size_t work = 0;
    for (const SavedPage& page : SavedPages())
        work += std::memchr(page.bytes.data(), '\x01', page.bytes.size()) != nullptr;
    return work;
}

size_t SavedBytes() {
    size_t bytes = 0;
    for (const SavedPage& page : SavedPages()) bytes += page.bytes.size();
    return bytes;
}

void BM_ChainOverSavedPages(benchmark::State& state) {
    ks::SearchRun run;
    for (auto _ : state) benchmark::DoNotOptimize(ChainOverSavedPages(run));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SavedBytes()));
}

void BM_MemchrOverSavedPages(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MemchrOverSavedPages());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SavedBytes()));
}

// chain_per_memchr: how many memchr passes the chain costs.
void BM_ChainPerMemchr(benchmark::State& state) {
    ks::SearchRun run;
    double chain = 0, memchr = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ChainOverSavedPages(run));
        const double middle = ThreadSeconds();
        // Many passes, so that the short one is not lost in the clock's resolution.
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(MemchrOverSavedPages());
        chain += middle - start;
        memchr += (ThreadSeconds() - middle) / 10;
    }
    state.counters["chain_per_memchr"] = chain / memchr;
}

// large_per_slices: the chain's cost per MB on a 50 MB page over that on its 1 MB slices.
void BM_LargePagePerSlices(benchmark::State& state) {
    constexpr size_t kMB = size_t{1} << 20;
    constexpr size_t kSlices = 50;
    const std::string page = PageOfSize(kSlices * kMB);
    std::vector<std::string> pieces;
    for (size_t i = 0; i < kSlices; ++i) pieces.push_back(page.substr(i * kMB, kMB));
    const ks::EngineScript script = LinkCuttingScript();
    // The steady state of a run that has met a page of this size: its buffers are there.
    ks::SearchRun run;
    benchmark::DoNotOptimize(RunChain(run, page, script));
    double large = 0, slices = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(RunChain(run, page, script));
        const double middle = ThreadSeconds();
        for (const std::string& piece : pieces)
            benchmark::DoNotOptimize(RunChain(run, piece, script));
        large += middle - start;
        slices += ThreadSeconds() - middle;
    }
    state.counters["large_per_slices"] = large / slices;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size() * 2));
}

BENCHMARK(BM_ChainOverSavedPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrOverSavedPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainPerMemchr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePagePerSlices)->Unit(benchmark::kMillisecond);

}  // namespace
