// The page chain (7-bit filter, line-break strip, page end, clean-up, cut, match) over the
// saved real result pages, each cut by its engine era's script, against one memchr pass
// over the same bytes; and its cost per MB on a 1 MB and a 50 MB page. Compare the
// bytes-per-second figures of one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scripts/catalogue_text.h"
#include "search/match.h"
#include "search/page_chain.h"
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

size_t RunChain(const std::string& bytes, const ks::EngineScript& script) {
    ks::SearchRun run;
    run.inputs.site = "wikipedia.org";
    run.script = script;
    run.pageNumber = 1;
    ks::MemoryPageFetcher fetcher(bytes);
    ks::CutPageText(run, ks::FetchPageText(run, fetcher));
    size_t hits = 0;
    ks::ExamineResultItems(run, [&](const ks::ResultHit&) { ++hits; });
    return hits + run.resultItems.size();
}

void BM_ChainOverSavedPages(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        for (const SavedPage& page : SavedPages()) {
            benchmark::DoNotOptimize(RunChain(page.bytes, page.script));
            bytes += page.bytes.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_MemchrOverSavedPages(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        for (const SavedPage& page : SavedPages()) {
            benchmark::DoNotOptimize(std::memchr(page.bytes.data(), '\x01', page.bytes.size()));
            bytes += page.bytes.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ChainOnOnePageOfMB(benchmark::State& state) {
    const std::string page = PageOfSize(static_cast<size_t>(state.range(0)) << 20);
    const ks::EngineScript script = LinkCuttingScript();
    for (auto _ : state) benchmark::DoNotOptimize(RunChain(page, script));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

BENCHMARK(BM_ChainOverSavedPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrOverSavedPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainOnOnePageOfMB)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
