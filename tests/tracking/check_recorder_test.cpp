/*
 * Checks that CheckRecorder turns the events of one search run into a single outcome and rank. The
 * events are judged pages, page cuts, a found result and engine problems. Each table case replays
 * its steps on a fresh recorder and on a SearchRun whose page number and next rank move on as
 * pages are cut, then calls Finish with the case's stop flag. The table fixes the order of
 * precedence: a hit outlasts a later block or a stop, and a stop outlasts a fetch failure. Reading
 * every page without a hit gives NotFound.
 */
#include "tracking/check_recorder.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// What a run tells the recorder, step by step, and the check it must come to.
TEST(CheckRecorder, OutcomesFollowWhatTheRunSaw) {
    // Page is ten result links judged Ok, and NoResults is an empty page judged NoResults. Each of
    // the other steps reports one engine problem of its kind.
    enum Step { Page, Hit, NoResults, Blocked, Layout, FetchFailed, Suspended };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool stopped;
        Outcome outcome;
        int32_t rank;
    } cases[] = {
        {"hit on page 1, page 2 blocked", {Page, Hit, Blocked}, false, Outcome::Found, 3},
        {"read to the depth", {Page, Page}, false, Outcome::NotFound, 0},
        {"the engine's nothing-found page", {NoResults}, false, Outcome::NotFound, 0},
        {"blocked on page 2", {Page, Blocked}, false, Outcome::Blocked, 0},
        {"layout changed", {Layout}, false, Outcome::LayoutChanged, 0},
        {"failed after the retries", {Page, FetchFailed}, false, Outcome::Failed, 0},
        {"suspended", {Suspended}, false, Outcome::Suspended, 0},
        {"stopped between pages", {Page}, true, Outcome::Stopped, 0},
        {"transfer cut short by the stop", {Page, FetchFailed}, true, Outcome::Stopped, 0},
        {"stopped after a hit", {Page, Hit}, true, Outcome::Found, 3},
    };
    for (const auto& c : cases) {
        // The item asks for a depth of 20, so two Page steps of ten items each reach it, which is
        // why "read to the depth" ends as NotFound.
        CheckRecorder recorder({"red fox", "fox.test", "Local", 20});
        SearchRun run;
        // Ranks start at 1. After each cut, nextRank grows by that page's item count, so a second
        // page starts at 11.
        run.nextRank = 1;
        for (Step step : c.steps) {
            // The problem is reported against the page after the last one read. Only the kind
            // steers the outcome, since the URL and reason are fixed text.
            const auto problem = [&](EngineProblem::Kind kind) {
                recorder.EngineFailed({kind, "Local", run.pageNumber + 1, "http://e/?p=2", "why"});
            };
            switch (step) {
                case Page:
                case NoResults:
                    ++run.pageNumber;
                    run.requestUrl = "http://e/?p=" + std::to_string(run.pageNumber);
                    // An empty NoResults page leaves nextRank where it was, because its item count
                    // is zero.
                    run.resultItems.assign(step == Page ? 10 : 0,
                                           "<a href=\"http://site.test/\">x</a>");
                    recorder.PageJudged("Local", run.pageNumber,
                                        {step == Page ? Verdict::Ok : Verdict::NoResults, ""});
                    // The cut comes after the page is judged and before nextRank moves, so the
                    // recorder sees the ranks this page started from.
                    recorder.PageCut(run);
                    run.nextRank += static_cast<int32_t>(run.resultItems.size());
                    break;
                case Hit:
                    // The hit is always rank 3 on page 1. In the table it only follows the first
                    // Page step.
                    recorder.ResultFound(
                        {3, 1, "fox.test", "red fox", "http://e/?p=1", "Local", ""});
                    break;
                case Blocked:
                    problem(EngineProblem::Kind::Blocked);
                    break;
                case Layout:
                    problem(EngineProblem::Kind::LayoutChanged);
                    break;
                case FetchFailed:
                    problem(EngineProblem::Kind::FetchFailed);
                    break;
                case Suspended:
                    problem(EngineProblem::Kind::Suspended);
                    break;
            }
        }
        // Finish gets the case's stop flag, and std::nullopt for its second argument.
        const CheckRecord check = recorder.Finish(c.stopped, std::nullopt);
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        EXPECT_EQ(check.rank, c.rank) << c.name;
    }
}

}  // namespace
}  // namespace ks
