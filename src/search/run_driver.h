#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/http_client.h"
#include "search/page_fetch.h"
#include "search/search_run.h"

namespace ks {

// Why an engine's turn ended before its depth or its last page.
struct EngineProblem {
    enum class Kind {
        FetchFailed,  // the page failed more often than the retry limit allows
        ScriptFault,  // the script cannot cut the page
    };
    Kind kind = Kind::FetchFailed;
    std::string engine;
    int32_t page = 0;
    std::string requestUrl;
    std::string reason;
};

// What a run reports, in the order it happens. Called on the thread that runs it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // 0 to 100.
    virtual void SetProgress(int position) = 0;
    virtual void ResultFound(const ResultHit& hit) = 0;
    virtual void EngineStarted(const std::string& /*name*/) {}
    // After each processed page: the moment to repaint.
    virtual void PageDone() {}
    // Before EngineEnded, when the engine's turn ends on a problem; the caption has
    // already told the user.
    virtual void EngineFailed(const EngineProblem& /*problem*/) {}
    virtual void EngineEnded(const std::string& /*name*/) {}
};

// What a run is built from.
struct RunServices {
    // Creates the run's client from the network settings and sets the retry limit; throws
    // when a setting cannot be read.
    std::function<std::unique_ptr<PageFetcher>(int32_t& retryLimit)> makeClient;
    // Fills the script and its two memo line lists for an engine name.
    std::function<void(const std::string& name, EngineScript& script,
                       std::vector<std::string>& incPlanBLines,
                       std::vector<std::string>& startKeyPlanBLines)>
        loadScript;
    SleepFunction sleep = SleepMilliseconds;
};

// The progress position after `pageNumber` pages: page length / depth * pages * 100,
// truncated towards zero, within 0 to 100.
int ProgressPosition(int32_t pageLength, int32_t depth, int32_t pageNumber);

// Polls each engine of `inputs` in order, page by page, until the depth is reached, the
// engine has no further page, its page failed more often than the retry limit, or `stop`
// is set (noticed before each request and after the delay in front of it; the page in
// flight is still processed). Every hit
// goes to the observer. An error outside the page fetch (settings, script loading)
// abandons the run by throwing; the hits reported so far stand.
void RunSearch(const SearchInputs& inputs, RunServices& services, RunObserver& observer,
               const std::atomic<bool>& stop);

}  // namespace ks
