#pragma once

#include <string>
#include <vector>

#include "search/http_client.h"
#include "search/page_verdict.h"
#include "search/search_run.h"

namespace ks {

// The chain every result page goes through, whether a run fetched it or it was saved:
// FetchPageText, then CutPageText (which also judges the page), then the match
// (ExamineResultItems).

// The page at run.requestUrl as `fetcher` delivers it (7-bit), without its leading line
// breaks, checked for length and with its end fixed. Throws FetchError: the page failed.
std::string FetchPageText(SearchRun& run, PageFetcher& fetcher);

// Cleans the page text up, cuts it into run.resultItems and judges what the page was.
// Throws ScriptFault.
PageVerdict CutPageText(SearchRun& run, std::string pageText);

// The items of a page cut once more from `bytes` as they are, without the 7-bit filter,
// for showing them: letters outside ASCII stay letters. `run` is the run as it was before
// the page was cut into `cutItems`, which come back when this cut comes out otherwise.
std::vector<std::string> ItemsAsWritten(SearchRun run, const std::string& bytes,
                                        const std::vector<std::string>& cutItems);

// Delivers bytes already in memory (a saved page, a page in a benchmark) once, through the
// same 7-bit filter the client applies while receiving.
class MemoryPageFetcher : public PageFetcher {
public:
    explicit MemoryPageFetcher(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::string Get(const std::string& url) override;

private:
    std::string m_bytes;
};

}  // namespace ks
