/*
 * Runs a page's bytes through fetching, clean-up, cutting and judging, and keeps the cleaned text
 * in run.pageBuffer. It also recuts saved bytes without the 7-bit filter, so items can be shown
 * with their non-ASCII letters.
 */
#include "search/page_chain.h"

#include "platform/errors.h"
#include "search/page_fetch.h"
#include "search/result_extraction.h"

namespace ks {

std::string FetchPageText(SearchRun& run, PageFetcher& fetcher) {
    return PreparePageText(FetchPage(run, fetcher));
}

PageVerdict CutPageText(SearchRun& run, std::string pageText) {
    std::string cleaned = CleanUpPage(std::move(pageText));
    CutResultItems(run, cleaned);
    PageVerdict verdict = JudgeCutPage(run, cleaned);
    // Stored only after judging, which reads `cleaned`; the next FetchPage hands this buffer's
    // memory to the fetcher.
    run.pageBuffer = std::move(cleaned);
    return verdict;
}

namespace {

// Hands the bytes over as they are, without the 7-bit filter of a run.
class BytesAsTheyAre : public PageFetcher {
public:
    explicit BytesAsTheyAre(std::string bytes) : m_bytes(std::move(bytes)) {}
    // Moves its bytes out, so one instance serves a single Get.
    std::string Get(const std::string&) override { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

}  // namespace

std::vector<std::string> ItemsAsWritten(SearchRun run, const std::string& bytes,
                                        const std::vector<std::string>& cutItems) {
    try {
        BytesAsTheyAre fetcher(bytes);
        CutPageText(run, FetchPageText(run, fetcher));
    } catch (const Error&) {
        return cutItems;
    }
    // A differing count means the unfiltered bytes cut otherwise, so the ranks of `cutItems` are
    // kept.
    return run.resultItems.size() == cutItems.size() ? run.resultItems : cutItems;
}

std::string MemoryPageFetcher::Get(const std::string& /*url*/) {
    ClearHighBits(m_bytes.data(), m_bytes.size());
    return std::move(m_bytes);
}

}  // namespace ks
