#pragma once

#include <string>

#include "search/search_run.h"

namespace ks {

// What a result page turned out to be, once it has been cut.
enum class Verdict {
    Ok,             // the script found result items
    NoResults,      // the engine's own "nothing found" page
    LayoutChanged,  // a full result page that the script's markers no longer cut
    Blocked,        // the engine turned the request away: captcha, consent wall, refusal
};

struct PageVerdict {
    Verdict verdict = Verdict::Ok;
    std::string reason;  // why, in a few words; empty for Ok
};

// "ok", "no-results", "layout-changed" or "blocked".
const char* VerdictName(Verdict verdict);

// What a page shows of itself, measured on its cleaned text.
struct PageSignals {
    size_t bytes = 0;
    int items = 0;        // items that begin at a result marker (not the head TagFirst makes)
    int resultLinks = 0;  // distinct addresses the page links to away from the engine
    int resultHosts = 0;  // the distinct hosts of those addresses
};

PageSignals MeasurePage(const SearchRun& run, const std::string& cleanedText);

// True for the statuses by which engines turn clients away: 403, 429 and 503.
bool IsRefusalStatus(int status);
// The verdict on a request the engine answered with a refusal status.
PageVerdict RefusedPageVerdict(int status);

// Judges a page just cut into run.resultItems from `cleanedText`. A large page with many
// result links is a result page: cut into no item or into far fewer items than it has
// result links, its layout has changed. The signs of blocking and of an empty result
// decide only for a page that was not cut and is no result page, so a result page about
// captchas stays a result page; a sign that is part of the search term is not counted.
PageVerdict JudgeCutPage(const SearchRun& run, const std::string& cleanedText);

}  // namespace ks
