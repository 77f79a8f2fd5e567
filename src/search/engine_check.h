#pragma once

#include <string>
#include <vector>

#include "search/http_client.h"
#include "search/page_verdict.h"
#include "search/search_run.h"

namespace ks {

// What an engine's first result page shows of its script's health.
struct PageCheck {
    std::string requestUrl;
    PageVerdict verdict;
    // The items cut from the page as received, for showing (see ItemsAsWritten); none
    // when no marker was found.
    std::vector<std::string> items;
};

// Asks `fetcher` once for the first result page of run.inputs.term with run.script (and
// run.signs) and judges it through the page chain, without retries or delay. A refusal
// status gives the verdict blocked; any other failed fetch throws FetchError. The verdict
// comes from the page 7-bit, as a run reads it, whatever bytes `fetcher` delivers.
PageCheck CheckFirstPage(SearchRun& run, PageFetcher& fetcher);

}  // namespace ks
