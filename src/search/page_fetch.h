#pragma once

#include <functional>
#include <string>

#include "search/http_client.h"
#include "search/search_run.h"

namespace ks {

// Sleeps the given milliseconds; the window's version can be cut short when it closes.
using SleepFunction = std::function<void(int milliseconds)>;
void SleepMilliseconds(int milliseconds);

// The pause before a request: none when Delay and Delay2 are both 0; Delay when they are
// equal; else Delay + (r mod |Delay2 - Delay|) with r drawn after seeding the run's
// generator with the current time in whole seconds. Throws ScriptFault when a delay is
// outside 0 to kMaxDelayMs (CheckScriptNumbers).
void WaitBeforeRequest(SearchRun& run, const SleepFunction& sleep);

// The page text for run.fetchUrl with run.fetchHeaders: sets run.userAgent, gets the body
// (into the memory of run.pageBuffer, which it hands to the fetcher), strips leading CR and
// LF. Throws FetchError on a fetch failure (its reason with the setting values masked), an
// empty answer ("No data returned") or fewer than 10 characters ("Minimal data returned").
std::string FetchPage(SearchRun& run, PageFetcher& fetcher);

// Room a page's buffer keeps beyond the page for the "</html>" the page-end fix may add.
inline constexpr size_t kPageEndSlack = 8;

// Clears the high bit of every byte, as the client does while receiving.
void ClearHighBits(char* data, size_t size);

// Removes LF, CR and tab, then decodes "%2E", "%3A" and "%2F" (upper case only).
std::string CleanUpPage(std::string text);

}  // namespace ks
