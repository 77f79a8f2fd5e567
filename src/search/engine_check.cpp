#include "search/engine_check.h"

#include "search/page_chain.h"
#include "search/page_fetch.h"
#include "search/query_builder.h"
#include "search/text_ops.h"

namespace ks {
namespace {

// Hands the chain the page 7-bit, as a run reads it, and keeps the bytes as received for
// showing the items.
class KeepingReceived : public PageFetcher {
public:
    explicit KeepingReceived(PageFetcher& fetcher) : m_fetcher(fetcher) {}
    std::string Get(const std::string& url) override {
        m_received = m_fetcher.Get(url);
        std::string page = m_received;
        ClearHighBits(page.data(), page.size());
        return page;
    }
    void SetRequestHeaders(const std::vector<std::string>& lines) override {
        m_fetcher.SetRequestHeaders(lines);
    }
    const std::string& Received() const { return m_received; }

private:
    PageFetcher& m_fetcher;
    std::string m_received;
};

}  // namespace

PageCheck CheckFirstPage(SearchRun& run, PageFetcher& fetcher) {
    run.connectedTerm =
        TextReplaceAll(EncodeQueryTerm(run.inputs.term), " ", run.script.WordConnector);
    run.nextRank = 1;
    run.pageNumber = 0;
    PageCheck check;
    check.requestUrl = run.requestUrl = BuildRequestUrl(run);
    if (check.requestUrl.empty()) throw FetchError("The script builds no request for the page");
    run.pageNumber = 1;
    const SearchRun before = run;
    KeepingReceived keeping(fetcher);
    std::string page;
    try {
        page = FetchPageText(run, keeping);
    } catch (const FetchError& error) {
        if (!IsRefusalStatus(error.Status())) throw;
        check.verdict = RefusedPageVerdict(error.Status());
        return check;
    }
    check.verdict = CutPageText(run, page);
    // A page the markers did not cut is one item only to the run's loop.
    if (MeasurePage(run, {}).items > 0)
        check.items = ItemsAsWritten(before, keeping.Received(), run.resultItems);
    return check;
}

}  // namespace ks
