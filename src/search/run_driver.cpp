#include "search/run_driver.h"

#include <algorithm>
#include <optional>

#include "platform/value_text.h"
#include "search/match.h"
#include "search/query_builder.h"
#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks {
namespace {

// Fetches and prepares the next page. A failure is counted, the page number restored
// (so the same page is asked for again) and its reason given back in `failure`.
std::optional<std::string> FetchPreparedPage(SearchRun& run, PageFetcher& client,
                                             std::string& failure) {
    try {
        std::string page = PreparePageText(FetchPage(run, client));
        run.failCount = 0;
        return page;
    } catch (const FetchError& error) {
        ++run.failCount;
        --run.pageNumber;
        failure = error.what();
        return std::nullopt;
    }
}

void PollEngine(SearchRun& run, PageFetcher& client, RunServices& services, RunObserver& observer,
                const std::atomic<bool>& stop, std::string& caption) {
    auto showCaption = [&](const std::string& text) {
        caption = text;
        observer.SetCaption(text);
    };
    while (run.inputs.depth >= run.nextRank) {
        if (run.failCount > run.retryLimit) {
            run.failCount = 0;
            showCaption("Error: " + caption);
            return;
        }
        if (stop) return;
        try {
            run.requestUrl = BuildRequestUrl(run);
        } catch (const ScriptFault& fault) {
            showCaption(std::string("Error: ") + fault.what());
            return;
        }
        if (run.requestUrl.empty()) return;
        WaitBeforeRequest(run, services.sleep);
        ++run.pageNumber;

        std::string failure;
        std::optional<std::string> page = FetchPreparedPage(run, client, failure);
        if (!page) {
            showCaption(failure);
            continue;
        }

        try {
            CutResultItems(run, CleanUpPage(*page));
        } catch (const ScriptFault& fault) {
            showCaption(std::string("Error: ") + fault.what());
            return;
        }
        ExamineResultItems(run, [&](const ResultHit& hit) { observer.ResultFound(hit); });
        const int position =
            ProgressPosition(run.script.APageLength, run.inputs.depth, run.pageNumber);
        observer.SetProgress(position);
        showCaption(IntegerToText(position) + "% " + run.engineName);
        observer.PageDone();
    }
}

}  // namespace

int ProgressPosition(int32_t pageLength, int32_t depth, int32_t pageNumber) {
    // In whole numbers: a double can land just below a whole result (10 / 490 * 49 * 100
    // gives 99.99...) and truncation would then lose a point.
    if (depth <= 0) return 0;
    const int64_t position = static_cast<int64_t>(pageLength) * pageNumber * 100 / depth;
    return static_cast<int>(std::clamp<int64_t>(position, 0, 100));
}

void RunSearch(const SearchInputs& inputs, RunServices& services, RunObserver& observer,
               const std::atomic<bool>& stop) {
    SearchRun run;
    run.inputs = inputs;
    std::string caption = "Working ... 0%";
    observer.SetProgress(0);
    observer.SetCaption(caption);

    std::unique_ptr<PageFetcher> client = services.makeClient(run.retryLimit);
    run.failCount = 0;
    for (const std::string& name : inputs.engines) {
        run.engineName = name;
        observer.SetProgress(0);
        caption = "Working ... 0% " + name;
        observer.SetCaption(caption);
        observer.EngineStarted(name);
        services.loadScript(name, run.script, run.incPlanBLines, run.startKeyPlanBLines);
        run.nextRank = 1;
        run.pageNumber = 0;
        run.connectedTerm =
            TextReplaceAll(EncodeQueryTerm(inputs.term), " ", run.script.WordConnector);
        PollEngine(run, *client, services, observer, stop, caption);
        observer.SetProgress(100);
        observer.EngineEnded(name);
    }
    observer.SetCaption("Done... 100%");
}

}  // namespace ks
