// The page chain with a fuzzed script on a fuzzed page: the cut and the match must end,
// without a fault, for any script the catalogue text form accepts, and the cut and the
// verdict's link count must give what their literal versions give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "literal_cut.h"
#include "literal_links.h"
#include "scripts/catalogue.h"
#include "search/http_client.h"
#include "search/match.h"
#include "search/page_chain.h"
#include "search/page_fetch.h"
#include "search/page_verdict.h"
#include "search/result_extraction.h"
#include "search/saved_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    const auto [recordText, page] = fuzz::SplitAtPage(fuzz::Text(data, size));
    const std::optional<EngineRecord> parsed = fuzz::ParseRecord(recordText);
    if (!parsed) return 0;
    const EngineRecord& record = *parsed;
    SearchRun run;
    run.script = record.script;
    run.incPlanBLines = MemoLines(record.IncPlanB);
    run.startKeyPlanBLines = MemoLines(record.StartKeyPlanB);
    // The page number and first rank come from fields a run does not use for them.
    run.pageNumber = record.script.APageLength % 2 == 0 ? 1 : 2;
    run.nextRank =
        1 + static_cast<int32_t>(static_cast<uint32_t>(record.script.BPageLength) % 1000);
    run.inputs.site = record.Country.empty() ? "example.com" : record.Country;
    run.inputs.anyMatch = record.script.UserAgent % 2 == 0;
    const SearchRun before = run;
    try {
        CutSavedPage(run, page);
    } catch (const FetchError&) {
        return 0;
    } catch (const ScriptFault&) {
        return 0;  // the literal algorithm would not end
    }
    ExamineResultItems(run, [](const ResultHit&) {});

    // The literal algorithm copies the page for every marker: small pages only.
    if (page.size() > 2048) return 0;
    SearchRun literal = before;
    MemoryPageFetcher fetcher(page);
    const std::string cleaned = CleanUpPage(FetchPageText(literal, fetcher));
    reference::LiteralCutResultItems(literal, cleaned);
    if (literal.lastPageText != run.lastPageText || literal.resultItems != run.resultItems)
        std::abort();
    const PageSignals signals = MeasurePage(run, cleaned);
    if (std::pair(signals.resultLinks, signals.resultHosts) !=
        reference::LiteralResultLinks(run, cleaned)) {
        std::abort();
    }
    return 0;
}
