#include "search/engine_check.h"

#include "search/page_chain.h"
#include "search/query_builder.h"
#include "search/text_ops.h"

namespace ks {

PageCheck CheckFirstPage(SearchRun& run, PageFetcher& fetcher) {
    run.connectedTerm =
        TextReplaceAll(EncodeQueryTerm(run.inputs.term), " ", run.script.WordConnector);
    run.nextRank = 1;
    run.pageNumber = 0;
    PageCheck check;
    check.requestUrl = run.requestUrl = BuildRequestUrl(run);
    if (check.requestUrl.empty()) throw FetchError("The script builds no request for the page");
    run.pageNumber = 1;
    std::string page;
    try {
        page = FetchPageText(run, fetcher);
    } catch (const FetchError& error) {
        if (!IsRefusalStatus(error.Status())) throw;
        check.verdict = RefusedPageVerdict(error.Status());
        return check;
    }
    check.verdict = CutPageText(run, page);
    // A page the markers did not cut is one item only to the run's loop.
    if (MeasurePage(run, {}).items > 0) check.items = run.resultItems;
    return check;
}

}  // namespace ks
