// TextFind and TextReplaceAll on a 1 MB result page, beside a plain memmem loop doing the
// same work: the ratio of the two is what matters, not the absolute time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "search/text_ops.h"

namespace {

// A page of 1 MB: markup with a result marker every 5 KB and the needle at the very end.
const std::string& Page() {
    static const std::string page = [] {
        std::string text;
        const std::string chunk =
            "<div class=\"r\"><a href=\"https://www.example.com/path?q=kestrel\">Title</a>"
            "<span>Snippet text with words and %2E escapes.</span></div>\n";
        while (text.size() < (1 << 20)) text += chunk;
        text += "<!--needle-->";
        return text;
    }();
    return page;
}

// Arg 0: the needle ends the page; 1: it is absent.
const char* Needle(const benchmark::State& state) {
    return state.range(0) == 0 ? "<!--needle-->" : "<!--absent-->";
}

void BM_TextFind(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ks::TextFind(Page(), Needle(state)));
    state.SetBytesProcessed(state.iterations() * Page().size());
}

void BM_MemmemFind(benchmark::State& state) {
    const std::string needle = Needle(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            memmem(Page().data(), Page().size(), needle.data(), needle.size()));
    }
    state.SetBytesProcessed(state.iterations() * Page().size());
}

void BM_TextReplaceAll(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ks::TextReplaceAll(Page(), "%2E", "."));
    state.SetBytesProcessed(state.iterations() * Page().size());
}

// The least a replace-all can do: one memmem per occurrence and one output append each.
void BM_MemmemReplaceAll(benchmark::State& state) {
    const std::string& page = Page();
    for (auto _ : state) {
        std::string out;
        out.reserve(page.size());
        const char* p = page.data();
        const char* end = p + page.size();
        while (const char* hit = static_cast<const char*>(memmem(p, end - p, "%2E", 3))) {
            out.append(p, hit).append(".");
            p = hit + 3;
        }
        out.append(p, end);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}

BENCHMARK(BM_TextFind)->Arg(0)->Arg(1);
BENCHMARK(BM_MemmemFind)->Arg(0)->Arg(1);
BENCHMARK(BM_TextReplaceAll);
BENCHMARK(BM_MemmemReplaceAll);

}  // namespace
