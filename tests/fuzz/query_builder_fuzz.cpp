// The query builder with a fuzzed script on a fuzzed previous page: every URL way and
// every placeholder must end, without a fault, with a bounded text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "scripts/catalogue.h"
#include "search/query_builder.h"
#include "search/result_extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    const auto [recordText, page] = fuzz::SplitAtPage(fuzz::Text(data, size));
    const std::optional<EngineRecord> parsed = fuzz::ParseRecord(recordText);
    if (!parsed) return 0;
    const EngineRecord& record = *parsed;
    SearchRun run;
    run.script = record.script;
    run.startKeyPlanBLines = MemoLines(record.StartKeyPlanB);
    run.connectedTerm = EncodeQueryTerm(record.Country);
    run.lastPageText = page;
    for (const auto& [rank, pageNumber] : {std::pair{1, 0}, std::pair{11, 1}, std::pair{-5, 7}}) {
        run.nextRank = rank;
        run.pageNumber = pageNumber;
        try {
            const std::string url = BuildRequestUrl(run);
            // Pieces, placeholders and the page bound the URL.
            if (url.size() > 20 * 1000 + 10 * 1024 + page.size() * 64 + recordText.size() * 64)
                std::abort();
        } catch (const ScriptFault&) {
        }
    }
    for (const char* name : {"KeyWord", "RecCountA", "RecCountB", "PageNo", "PageNo*10",
                             "PageNo*15", "RandN", "RandAL", "RandAU", ""}) {
        if (PlaceholderValue(run, name).size() > 1000 + record.Country.size() * 3) std::abort();
    }
    return 0;
}
