/*
 * Runs a search engine by engine: RunSearch creates one client, then for each engine skips it if
 * suspended, loads its script through EngineTurn, resets the rank, page number and joined term,
 * and calls PollPages. PollPages repeats one cycle per page: build the URL, wait, fetch, cut and
 * judge, report, examine the items, show progress. A single SearchRun and a single caption string
 * serve every engine. Any problem that ends a turn goes through EndOnProblem, which sets the
 * caption and calls EngineFailed before RunSearch calls EngineEnded.
 */
#include "search/run_driver.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/value_text.h"
#include "scripts/catalogue.h"
#include "search/match.h"
#include "search/page_chain.h"
#include "search/query_builder.h"
#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks {
namespace {

// Fetches and prepares the next page. A failure is counted, the page number restored
// (so the same page is asked for again) and the error given back in `failure`.
std::optional<std::string> FetchPreparedPage(SearchRun& run, PageFetcher& client,
                                             std::optional<FetchError>& failure) {
    try {
        std::string page = FetchPageText(run, client);
        // Only consecutive failures count against run.retryLimit, because one good page clears the
        // tally.
        run.failCount = 0;
        return page;
    } catch (const FetchError& error) {
        ++run.failCount;
        --run.pageNumber;
        failure = error;
        return std::nullopt;
    }
}

// "19:42", local time.
std::string ClockTime(std::time_t time) {
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one, so a run on another
    // thread cannot overwrite it.
    localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// One engine's turn: the pages of the engine, each through the page chain and the match.
class EngineTurn {
public:
    // The caption is RunSearch's own string, so a fetch error shown during this turn is still
    // there when the turn ends.
    EngineTurn(SearchRun& run, PageFetcher& client, RunServices& services, RunObserver& observer,
               const std::atomic<bool>& stop, std::string& caption)
        : m_run(run),
          m_client(client),
          m_services(services),
          m_observer(observer),
          m_stop(stop),
          m_caption(caption) {}

    // Loads the engine's script. A record holding a number its field cannot take is this
    // engine's script fault, reported like any other; false then, and the run goes on with
    // the next engine.
    bool LoadEngine() {
        try {
            m_run.Use(m_services.loadEngine(m_run.engineName));
        } catch (const RecordFieldError& error) {
            EndOnProblem(EngineProblem::Kind::ScriptFault, 1,
                         "Script fault in '" + m_run.engineName + "': " + error.what());
            return false;
        }
        return true;
    }

    void PollPages() {
        // The turn ends normally once run.nextRank passes inputs.depth.
        while (m_run.inputs.depth >= m_run.nextRank) {
            // With retryLimit 2, the third failure in a row leaves failCount at 3 and ends the
            // turn here. By then the page has been tried retryLimit + 1 times.
            if (m_run.failCount > m_run.retryLimit) {
                // failCount is shared by all engines of the run, so it is cleared here to give the
                // next engine a fresh tally.
                m_run.failCount = 0;
                // The failed page was counted back: it is the one after the last page.
                EndOnProblem(EngineProblem::Kind::FetchFailed, m_run.pageNumber + 1, m_caption);
                return;
            }
            if (m_stop) return;
            try {
                // The URL is built before the wait because BuildRequestUrl checks the delays that
                // size it. pageNumber is not yet incremented here, so the failing page is
                // pageNumber + 1.
                m_run.requestUrl = BuildRequestUrl(m_run);
            } catch (const ScriptFault& fault) {
                EndOnProblem(EngineProblem::Kind::ScriptFault, m_run.pageNumber + 1, fault.what());
                return;
            }
            // An empty URL means the engine has no further page. That ends the turn without any
            // problem.
            if (m_run.requestUrl.empty()) return;
            WaitBeforeRequest(m_run, m_services.sleep);
            if (m_stop) return;
            // The page number is raised only after the wait and the stop check, so a stop leaves
            // it at the last page that was fetched.
            ++m_run.pageNumber;

            std::optional<FetchError> failure;
            std::optional<std::string> page = FetchPreparedPage(m_run, m_client, failure);
            if (!page) {
                // A refusal status ends the turn at once and skips the retry path. failCount is
                // cleared so the next engine does not inherit the failure.
                if (IsRefusalStatus(failure->Status())) {
                    // Asking again would only prolong the block.
                    m_run.failCount = 0;
                    // FetchPreparedPage has already counted the page back, so + 1 names the page
                    // that was refused.
                    EndBlocked(RefusedPageVerdict(failure->Status()), m_run.pageNumber + 1);
                    return;
                }
                ShowCaption(failure->what());
                // Asks for the same page again on the next pass, after the retry-limit check at
                // the top.
                continue;
            }
            PageVerdict verdict;
            try {
                verdict = CutPageText(m_run, std::move(*page));
            } catch (const ScriptFault& fault) {
                EndOnProblem(EngineProblem::Kind::ScriptFault, m_run.pageNumber, fault.what());
                return;
            }
            // The observer hears about every cut page before a Blocked or LayoutChanged verdict
            // ends the turn. Only pages that pass reach ExamineResultItems.
            m_observer.PageJudged(m_run.engineName, m_run.pageNumber, verdict);
            m_observer.PageCut(m_run);
            if (verdict.verdict == Verdict::Blocked) {
                EndBlocked(verdict, m_run.pageNumber);
                return;
            }
            if (verdict.verdict == Verdict::LayoutChanged) {
                EndOnProblem(EngineProblem::Kind::LayoutChanged, m_run.pageNumber,
                             "layout changed (" + verdict.reason + ")");
                return;
            }
            ExamineResultItems(m_run, [&](const ResultHit& hit) { m_observer.ResultFound(hit); });
            // With page length 10, depth 490 and 49 pages, the result is 10 * 49 * 100 / 490 =
            // 100.
            const int position =
                ProgressPosition(m_run.script.APageLength, m_run.inputs.depth, m_run.pageNumber);
            m_observer.SetProgress(position);
            ShowCaption(IntegerToText(position) + "% " + m_run.engineName);
            m_observer.PageDone();
        }
    }

private:
    void ShowCaption(const std::string& text) {
        m_caption = text;
        m_observer.SetCaption(text);
    }

    void EndOnProblem(EngineProblem::Kind kind, int32_t page, const std::string& reason) {
        // The problem records the URL of the current request, so it names the page that failed.
        const EngineProblem problem{kind, m_run.engineName, page, m_run.requestUrl, reason};
        // The captions a run always had keep their form: "Error: " and the reason.
        const bool alwaysHad =
            kind == EngineProblem::Kind::FetchFailed || kind == EngineProblem::Kind::ScriptFault;
        // Other kinds use ProblemText and so carry the page, e.g. "Error: page 3 layout changed
        // (...)".
        ShowCaption("Error: " + (alwaysHad ? reason : ProblemText(problem)));
        m_observer.EngineFailed(problem);
    }

    void EndBlocked(const PageVerdict& verdict, int32_t page) {
        std::string reason = "blocked (" + verdict.reason + ")";
        // The engine is suspended only when the service exists and its minutes are positive.
        // Otherwise the reason has no "skipped for" part.
        if (m_services.suspensions && m_services.suspensions->Minutes() > 0) {
            m_services.suspensions->Suspend(m_run.engineName, m_services.clock->Now());
            reason +=
                ": skipped for " + IntegerToText(m_services.suspensions->Minutes()) + " minutes";
        }
        EndOnProblem(EngineProblem::Kind::Blocked, page, reason);
    }

    SearchRun& m_run;
    PageFetcher& m_client;
    RunServices& m_services;
    RunObserver& m_observer;
    const std::atomic<bool>& m_stop;
    std::string& m_caption;
};

// Reports an engine that blocked a run a short while ago; true when it is to be skipped.
bool SkipSuspended(const std::string& name, RunServices& services, RunObserver& observer) {
    if (!services.suspensions) return false;
    const std::optional<std::time_t> until =
        services.suspensions->Until(name, services.clock->Now());
    // No time means the engine is not suspended and is asked as usual.
    if (!until) return false;
    // Page 0 and an empty URL, because no page was asked for.
    const EngineProblem problem{EngineProblem::Kind::Suspended,
                                name,
                                0,
                                {},
                                "it blocked a run; left alone until " + ClockTime(*until)};
    observer.SetCaption("Error: " + ProblemText(problem));
    observer.EngineFailed(problem);
    return true;
}

}  // namespace

std::string ProblemText(const EngineProblem& problem) {
    const std::string page = "page " + IntegerToText(problem.page);
    switch (problem.kind) {
        case EngineProblem::Kind::FetchFailed:
            return page + " failed: " + problem.reason;
        case EngineProblem::Kind::ScriptFault:
            return page + ": " + problem.reason;
        case EngineProblem::Kind::Blocked:
        case EngineProblem::Kind::LayoutChanged:
            return page + " " + problem.reason;
        case EngineProblem::Kind::Suspended:
            return "skipped: " + problem.reason;
    }
    // Reached only for a kind value outside the enumerators above.
    return problem.reason;
}

std::string ProblemLine(const EngineProblem& problem) {
    return problem.engine + ": " + ProblemText(problem);
}

int ProgressPosition(int32_t pageLength, int32_t depth, int32_t pageNumber) {
    // In whole numbers: a double can land just below a whole result (10 / 490 * 49 * 100
    // gives 99.99...) and truncation would then lose a point.
    if (depth <= 0) return 0;
    // Computed in 64 bits because pageLength * pageNumber * 100 can overflow 32 bits.
    const int64_t position = static_cast<int64_t>(pageLength) * pageNumber * 100 / depth;
    // The last page can overshoot the depth: length 10, depth 25, page 3 gives 120, clamped to
    // 100.
    return static_cast<int>(std::clamp<int64_t>(position, 0, 100));
}

void RunSearch(const SearchInputs& inputs, RunServices& services, RunObserver& observer,
               const std::atomic<bool>& stop) {
    SearchRun run;
    run.inputs = inputs;
    std::string caption = "Working ... 0%";
    observer.SetProgress(0);
    observer.SetCaption(caption);

    // One client serves every engine, and makeClient sets run.retryLimit while creating it.
    std::unique_ptr<PageFetcher> client = services.makeClient(run.retryLimit);
    run.failCount = 0;
    run.readSetting = services.readSetting;
    for (const std::string& name : inputs.engines) {
        run.engineName = name;
        observer.SetProgress(0);
        caption = "Working ... 0% " + name;
        observer.SetCaption(caption);
        observer.EngineStarted(name);
        if (!SkipSuspended(name, services, observer)) {
            EngineTurn turn(run, *client, services, observer, stop, caption);
            if (turn.LoadEngine()) {
                // These are reset per engine only after a successful load. Other fields of the
                // shared SearchRun carry over from the previous engine.
                run.nextRank = 1;
                run.pageNumber = 0;
                // The term is encoded first, then its spaces are joined: "red car" with connector
                // "+" becomes "red+car".
                run.connectedTerm =
                    TextReplaceAll(EncodeQueryTerm(inputs.term), " ", run.script.WordConnector);
                turn.PollPages();
            }
        }
        // Every engine ends with progress 100 and EngineEnded, whether it was skipped, failed or
        // finished.
        observer.SetProgress(100);
        observer.EngineEnded(name);
    }
    observer.SetCaption("Done... 100%");
}

}  // namespace ks
