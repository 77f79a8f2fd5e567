#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "scripts/engine_loading.h"
#include "search/engine_suspensions.h"
#include "search/http_client.h"
#include "search/page_fetch.h"
#include "search/page_verdict.h"
#include "search/search_run.h"

namespace ks {

// Why an engine's turn ended before its depth or its last page.
struct EngineProblem {
    enum class Kind {
        FetchFailed,    // the page failed more often than the retry limit allows
        ScriptFault,    // the script cannot cut the page
        Blocked,        // the engine turned the run away (refusal status, captcha, consent)
        LayoutChanged,  // a full result page that the script's markers no longer cut
        Suspended,      // not asked at all: it blocked a run a short while ago
    };
    Kind kind = Kind::FetchFailed;
    std::string engine;
    int32_t page = 0;  // 0 when no page was asked for
    std::string requestUrl;
    std::string reason;
};

// The problem without the engine's name, e.g. "page 2 blocked (HTTP 429): skipped for 60
// minutes" or "skipped: it blocked a run; left alone until 19:42".
std::string ProblemText(const EngineProblem& problem);
// The same after the engine's name and a colon.
std::string ProblemLine(const EngineProblem& problem);

// What a run reports, in the order it happens. Called on the thread that runs it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // 0 to 100.
    virtual void SetProgress(int position) = 0;
    virtual void ResultFound(const ResultHit& hit) = 0;
    virtual void EngineStarted(const std::string& /*name*/) {}
    // After each page is cut, with what the page turned out to be.
    virtual void PageJudged(const std::string& /*engine*/, int32_t /*page*/,
                            const PageVerdict& /*verdict*/) {}
    // Right after PageJudged, for every page cut, whatever its verdict: its items in
    // run.resultItems (the first ranked run.nextRank), run.pageNumber and run.requestUrl.
    virtual void PageCut(const SearchRun& /*run*/) {}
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
    // The engine of that name, as LoadEngine gives it.
    std::function<LoadedEngine(const std::string& name)> loadEngine;
    // Reads the settings scripts name; none when not set (they read empty).
    SettingLookup readSetting;
    // Where blocked engines are remembered; none when null.
    EngineSuspensions* suspensions = nullptr;
    SleepFunction sleep = SleepMilliseconds;
    // What suspensions are measured against.
    const Clock* clock = &SystemClock();
};

// The progress position after `pageNumber` pages: page length / depth * pages * 100,
// truncated towards zero, within 0 to 100.
int ProgressPosition(int32_t pageLength, int32_t depth, int32_t pageNumber);

// Polls each engine of `inputs` in order, page by page, until the depth is reached, the
// engine has no further page, its page failed more often than the retry limit, or `stop`
// is set (noticed before each request and after the delay in front of it; the page in
// flight is still processed). Every hit
// goes to the observer. A page that shows the engine turned the run away ends the
// engine's turn at once, without retries, and suspends the engine; a suspended engine is
// skipped. A page the script no longer cuts ends the turn too; neither page's items are
// examined. An error outside the page fetch (settings, script loading)
// abandons the run by throwing; the hits reported so far stand.
void RunSearch(const SearchInputs& inputs, RunServices& services, RunObserver& observer,
               const std::atomic<bool>& stop);

}  // namespace ks
