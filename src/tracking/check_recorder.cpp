/*
 * Turns the observer callbacks of one search run into a stored check. PageJudged notes each page's
 * verdict, and PageCut then files that page with its numbered results and, through a
 * RecordingFetcher, its raw answer. ResultFound keeps only the first hit and looks its address up
 * among the results of the page filed last, and EngineFailed keeps only the first problem. Finish
 * reads this state once the run has returned and picks one outcome: a hit first, then a problem,
 * then a thrown error, then a stop, and last not-found.
 */
#include "tracking/check_recorder.h"

#include "tracking/result_entry.h"

namespace ks {

// If the inner fetcher throws, m_last is not assigned and keeps whatever it held before.
std::string RecordingFetcher::Get(const std::string& url) {
    m_last = m_inner->Get(url);
    return m_last;
}

// FetchFailed and ScriptFault fall through to Failed, as does any value outside the listed kinds.
Outcome OutcomeOf(const EngineProblem& problem) {
    switch (problem.kind) {
        case EngineProblem::Kind::Blocked:
            return Outcome::Blocked;
        case EngineProblem::Kind::LayoutChanged:
            return Outcome::LayoutChanged;
        case EngineProblem::Kind::Suspended:
            return Outcome::Suspended;
        case EngineProblem::Kind::FetchFailed:
        case EngineProblem::Kind::ScriptFault:
            break;
    }
    return Outcome::Failed;
}

void CheckRecorder::PageJudged(const std::string&, int32_t, const PageVerdict& verdict) {
    m_lastVerdict = verdict;
    if (verdict.verdict == Verdict::NoResults && m_noResults.empty())
        m_noResults = verdict.reason.empty() ? "no results" : verdict.reason;
}

void CheckRecorder::PageCut(const SearchRun& run) {
    PageRecord page;
    page.number = run.pageNumber;
    page.request = run.requestUrl;
    // The verdict is the one from the PageJudged call before this cut, so for each page PageJudged
    // must arrive before PageCut.
    page.verdict = VerdictName(m_lastVerdict.verdict);
    // Results are numbered from run.nextRank: with nextRank 11 and three items, they get ranks 11,
    // 12 and 13.
    for (size_t i = 0; i < run.resultItems.size(); ++i)
        page.results.push_back(
            DescribeResultItem(run.resultItems[i], run.nextRank + static_cast<int32_t>(i)));
    if (m_fetcher) page.body = m_fetcher->TakeLastAnswer();
    m_pages.push_back(std::move(page));
}

void CheckRecorder::ResultFound(const ResultHit& hit) {
    if (m_firstHit) return;
    m_firstHit = hit;
    // The hit's address is looked up only in the page filed last; with no page filed yet, the
    // address stays empty.
    if (m_pages.empty()) return;
    for (const ResultEntry& entry : m_pages.back().results)
        if (entry.rank == hit.rank) m_hitAddress = entry.address;
}

void CheckRecorder::EngineFailed(const EngineProblem& problem) {
    if (!m_problem) m_problem = problem;
}

CheckRecord CheckRecorder::Finish(bool stopped, const std::optional<std::string>& error) {
    CheckRecord check;
    check.term = m_item.term;
    check.site = m_item.site;
    check.engine = m_item.engine;
    if (m_firstHit) {
        check.outcome = Outcome::Found;
        check.rank = m_firstHit->rank;
        check.page = m_firstHit->page;
        check.url = m_hitAddress;
        check.request = m_firstHit->requestUrl;
        // A problem after the hit is kept only as the reason; the outcome stays Found.
        if (m_problem) check.reason = ProblemText(*m_problem);
        return check;
    }
    // A check without a hit reports the last page's request, unless the problem below supplies its
    // own.
    if (!m_pages.empty()) check.request = m_pages.back().request;
    // A stop cuts the transfer in flight short after its grace time: that page did not
    // fail, the run ended before it.
    const bool cutShort =
        stopped && m_problem && m_problem->kind == EngineProblem::Kind::FetchFailed;
    if (m_problem && !cutShort) {
        check.outcome = OutcomeOf(*m_problem);
        check.reason = ProblemText(*m_problem);
        if (!m_problem->requestUrl.empty()) check.request = m_problem->requestUrl;
    } else if (error) {
        check.outcome = Outcome::Failed;
        check.reason = *error;
    } else if (stopped) {
        // Here m_problem can only be a fetch failure cut short by the stop, so its request is the
        // one left in flight.
        if (m_problem) check.request = m_problem->requestUrl;
        // The run may have ended before the depth: nothing says the site is not there.
        check.outcome = Outcome::Stopped;
        check.reason = "the run was stopped";
    } else {
        // m_noResults is empty unless an engine page was judged to have no results.
        check.outcome = Outcome::NotFound;
        check.reason = m_noResults;
    }
    return check;
}

}  // namespace ks
