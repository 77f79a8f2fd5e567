#include "search/page_chain.h"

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
    run.pageBuffer = std::move(cleaned);
    return verdict;
}

std::string MemoryPageFetcher::Get(const std::string& /*url*/) {
    ClearHighBits(m_bytes.data(), m_bytes.size());
    return std::move(m_bytes);
}

}  // namespace ks
