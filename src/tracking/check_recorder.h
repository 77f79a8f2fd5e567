#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/run_driver.h"
#include "tracking/tracking_records.h"

namespace ks {

// A fetcher that keeps the last answer it delivered, so the page can be archived.
class RecordingFetcher : public PageFetcher {
public:
    explicit RecordingFetcher(std::unique_ptr<PageFetcher> inner) : m_inner(std::move(inner)) {}
    std::string Get(const std::string& url) override;
    // Hands the last answer over (empty once taken).
    std::string TakeLastAnswer() { return std::move(m_last); }

private:
    std::unique_ptr<PageFetcher> m_inner;
    std::string m_last;
};

// Watches a run of one item on one engine and tells what the check came to: found as soon
// as a hit is known (a later page's trouble does not undo it), otherwise the engine's
// problem, otherwise not-found. Keeps every page read with its results.
class CheckRecorder : public RunObserver {
public:
    explicit CheckRecorder(const TrackItem& item) : m_item(item) {}
    // The run's client, whose answers are archived with the pages.
    void ArchiveFrom(RecordingFetcher* fetcher) { m_fetcher = fetcher; }

    void SetCaption(const std::string&) override {}
    void SetProgress(int) override {}
    void ResultFound(const ResultHit& hit) override;
    void PageJudged(const std::string& engine, int32_t page, const PageVerdict& verdict) override;
    void PageCut(const SearchRun& run) override;
    void EngineFailed(const EngineProblem& problem) override;

    // The check once the run has returned: `stopped` when the run's stop flag was set,
    // `error` when the run threw. time and run are left to the caller.
    CheckRecord Finish(bool stopped, const std::optional<std::string>& error);
    const std::vector<PageRecord>& Pages() const { return m_pages; }

private:
    TrackItem m_item;
    RecordingFetcher* m_fetcher = nullptr;
    std::optional<ResultHit> m_firstHit;
    std::string m_hitAddress;
    std::optional<EngineProblem> m_problem;
    std::string m_noResults;  // the reason of an engine's own "nothing found" page
    PageVerdict m_lastVerdict;
    std::vector<PageRecord> m_pages;
};

// The outcome an engine problem gives a check that found nothing before it.
Outcome OutcomeOf(const EngineProblem& problem);

}  // namespace ks
