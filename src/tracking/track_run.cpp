/*
 * Runs one pass over the selected list items while holding the database's run lock. Items are
 * grouped by their engine's request host. Worker threads claim whole groups through a shared
 * atomic counter, so one thread at a time serves a host and checks its items in list order. Each
 * check runs through a CheckRecorder that archives the fetched pages, and is written under a mutex
 * that also serializes observer calls. A failed write ends the run with that error, and then no
 * further checks are recorded.
 */
#include "tracking/track_run.h"

#include <map>
#include <mutex>
#include <thread>

#include "scripts/engine_loading.h"
#include "search/run_driver.h"
#include "tracking/check_recorder.h"
#include "tracking/request_host.h"
#include "tracking/run_lock.h"

namespace ks {
namespace {

// FNV-1a: the same slice for an item on every machine and in every build.
uint64_t StableHash(const TrackItem& item) {
    uint64_t hash = 14695981039346656037ull;
    for (const std::string* part : {&item.term, &item.site, &item.engine}) {
        for (unsigned char c : *part) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xffu) * 1099511628211ull;  // keeps ("ab","c") apart from ("a","bc")
    }
    return hash;
}

// The items of each request host, in list order; engines of one host take turns.
std::vector<std::vector<TrackItem>> GroupByHost(const std::vector<TrackItem>& items,
                                                Catalogue& catalogue) {
    std::map<std::string, std::string> hostOf;
    std::map<std::string, std::vector<TrackItem>> groups;
    for (const TrackItem& item : items) {
        // The host is cached per engine, so each engine's script is loaded once per run.
        auto known = hostOf.find(item.engine);
        if (known == hostOf.end()) {
            std::string host;
            try {
                // A load error is swallowed and leaves the host empty.
                host = EngineRequestHost(LoadNamedEngine(catalogue, item.engine));
            } catch (const Error&) {
            }
            // An engine without a host fails on its own, apart from the others.
            known =
                hostOf.emplace(item.engine, host.empty() ? "engine " + item.engine : host).first;
        }
        groups[known->second].push_back(item);
    }
    std::vector<std::vector<TrackItem>> result;
    // std::map orders the groups by host key, not by first appearance; items within a group keep
    // list order.
    for (auto& [host, group] : groups) result.push_back(std::move(group));
    return result;
}

class TrackRun {
public:
    TrackRun(TrackingDb& db, TrackServices& services, TrackObserver& observer,
             std::atomic<bool>& stop, int64_t run, size_t total)
        : m_db(db),
          m_services(services),
          m_observer(observer),
          m_stop(stop),
          m_run(run),
          m_total(total) {}

    void Work(const std::vector<std::vector<TrackItem>>& groups, int workers) {
        std::vector<std::thread> threads;
        // Every thread runs WorkOnGroups on the same groups by reference, and all are joined
        // before Work returns.
        for (int w = 0; w < workers; ++w) threads.emplace_back([&] { WorkOnGroups(groups); });
        for (std::thread& thread : threads) thread.join();
    }

    const std::optional<std::string>& WriteError() const { return m_writeError; }

private:
    void WorkOnGroups(const std::vector<std::vector<TrackItem>>& groups) {
        // Each worker opens its own catalogue. If that fails, the worker still takes groups and
        // records the opening error for each item it claims.
        std::unique_ptr<Catalogue> catalogue;
        std::optional<std::string> catalogueError;
        try {
            catalogue = m_services.openCatalogue();
        } catch (const std::exception& e) {
            catalogueError = e.what();
        }
        // The atomic post-increment hands each group index to exactly one worker, and a worker
        // ends when it draws an index past the end.
        for (size_t g = m_nextGroup++; g < groups.size(); g = m_nextGroup++) {
            for (const TrackItem& item : groups[g]) {
                // After a failed write, a worker leaves without recording the rest of its group.
                if (m_failed) return;
                CheckRecorder recorder(item);
                std::optional<std::string> error;
                // Once stop is set, no search runs, but the item is still recorded through Finish
                // with the stop flag.
                if (!m_stop) {
                    if (catalogue) {
                        error = Check(item, *catalogue, recorder);
                    } else {
                        error = catalogueError;
                    }
                }
                CheckRecord check = recorder.Finish(m_stop, error);
                Record(check, recorder.Pages());
            }
        }
    }

    // Runs the item's search; the error that ended it early, if any.
    std::optional<std::string> Check(const TrackItem& item, Catalogue& catalogue,
                                     CheckRecorder& recorder) {
        RunServices run;
        // Each client the search asks for is wrapped in a RecordingFetcher and registered with the
        // recorder, so the check's pages are archived.
        run.makeClient = [&](int32_t& retryLimit) -> std::unique_ptr<PageFetcher> {
            auto client = std::make_unique<RecordingFetcher>(m_services.makeClient(retryLimit));
            recorder.ArchiveFrom(client.get());
            return client;
        };
        run.loadEngine = [&](const std::string& name) { return LoadNamedEngine(catalogue, name); };
        run.readSetting = m_services.readSetting;
        // The suspensions are copied for each check, so run.suspensions points at a local that
        // lives until RunSearch returns.
        std::optional<EngineSuspensions> suspensions = m_services.suspensions;
        run.suspensions = suspensions ? &*suspensions : nullptr;
        run.sleep = m_services.sleep;
        run.clock = m_services.clock;
        const SearchInputs inputs{item.term, item.site, item.depth, !item.strict, {item.engine}};
        try {
            RunSearch(inputs, run, recorder, m_stop);
        } catch (const std::exception& e) {
            // Any exception that ends the search becomes the check's error text instead of leaving
            // the worker.
            return std::string(e.what());
        }
        return std::nullopt;
    }

    void Record(CheckRecord& check, const std::vector<PageRecord>& pages) {
        std::lock_guard lock(m_mutex);
        if (m_writeError) return;
        check.run = m_run;
        // The check is stamped when it is recorded, not when its search began.
        check.time = m_services.clock->Now();
        try {
            m_db.RecordCheck(check, pages);
        } catch (const std::exception& e) {
            // Setting m_failed stops the other workers at their next item, and setting stop makes
            // searches in flight end early.
            m_writeError = e.what();
            m_failed = true;
            m_stop = true;
            return;
        }
        // m_done is counted under the lock, so the observer sees done rise by one per call.
        m_observer.CheckRecorded(check, ++m_done, m_total);
    }

    TrackingDb& m_db;
    TrackServices& m_services;
    TrackObserver& m_observer;
    std::atomic<bool>& m_stop;
    const int64_t m_run;
    const size_t m_total;
    std::atomic<size_t> m_nextGroup{0};
    std::mutex m_mutex;  // guards the database, the observer and what follows
    size_t m_done = 0;
    std::optional<std::string> m_writeError;
    std::atomic<bool> m_failed{false};  // m_writeError is set
};

}  // namespace

bool InShard(const TrackItem& item, int index, int count) {
    if (count <= 1) return true;
    // The shard index is 1-based and the remainder 0-based: with count 3, a hash leaving remainder
    // 2 belongs to shard 3.
    return static_cast<int>(StableHash(item) % static_cast<uint64_t>(count)) == index - 1;
}

std::vector<TrackItem> SelectItems(const TrackingDb& db, const TrackRunOptions& options) {
    std::vector<TrackItem> selected;
    for (const TrackItem& item : db.Items()) {
        if (!InShard(item, options.shardIndex, options.shardCount)) continue;
        if (options.onlyFailed) {
            const std::vector<CheckRecord> last = db.LatestChecks(item, 1);
            // Skips items whose latest check was read; never-checked items stay selected.
            if (!last.empty() && IsRead(last.front().outcome)) continue;
        }
        selected.push_back(item);
    }
    return selected;
}

RunRecord RunTracking(TrackingDb& db, const TrackRunOptions& options, TrackServices& services,
                      TrackObserver& observer, std::atomic<bool>& stop) {
    // The lock is held until this function returns or throws, so the whole run is covered.
    RunLock lock(db.File());
    const std::vector<TrackItem> items = SelectItems(db, options);
    std::vector<std::vector<TrackItem>> groups;
    {
        // This catalogue is used only for grouping and is closed before the workers open their
        // own.
        std::unique_ptr<Catalogue> catalogue = services.openCatalogue();
        groups = GroupByHost(items, *catalogue);
    }
    const std::string shard = options.shardCount > 1 ? std::to_string(options.shardIndex) + "/" +
                                                           std::to_string(options.shardCount)
                                                     : std::string();
    const int64_t runId = db.BeginRun(services.clock->Now(), shard);
    observer.RunStarted(items.size(), groups.size());
    // jobs 0 means kMaxTrackJobs. Workers never outnumber groups, so an empty selection starts no
    // thread.
    const int limit = options.jobs > 0 ? options.jobs : kMaxTrackJobs;
    const int workers = std::min<int>(limit, static_cast<int>(groups.size()));

    TrackRun run(db, services, observer, stop, runId, items.size());
    run.Work(groups, workers);
    const std::string ending = run.WriteError() ? "error: " + *run.WriteError()
                               : stop           ? "stopped"
                                                : "done";
    // After a write error, a failing EndRun is ignored so the first error is the one thrown; the
    // archive is then not trimmed.
    try {
        db.EndRun(runId, services.clock->Now(), ending);
        if (!run.WriteError()) db.TrimArchive(options.archiveBudgetBytes);
    } catch (const std::exception&) {
        if (!run.WriteError()) throw;
    }
    if (run.WriteError()) throw SqliteError(*run.WriteError());
    // Returns this run's record if db.Runs(1) holds it; otherwise builds one from the id, ending
    // and shard.
    for (RunRecord& record : db.Runs(1))
        if (record.id == runId) return record;
    return RunRecord{runId, {}, 0, 0, ending, shard, {}};
}

}  // namespace ks
