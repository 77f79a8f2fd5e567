#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "scripts/catalogue.h"
#include "scripts/setting_references.h"
#include "search/engine_suspensions.h"
#include "search/page_fetch.h"
#include "tracking/tracking_db.h"

namespace ks {

// At most this many engines are asked at once.
inline constexpr int kMaxTrackJobs = 8;
// The page archive's size when no setting says otherwise.
inline constexpr int64_t kDefaultArchiveBudgetBytes = int64_t{1} << 30;

struct TrackRunOptions {
    int jobs = 0;             // workers; 0: one per distinct request host, at most kMaxTrackJobs
    bool onlyFailed = false;  // only items whose last check was not read, or never checked
    int shardIndex = 1;       // this run covers slice shardIndex of shardCount
    int shardCount = 1;
    // The archive is trimmed to this size after the run, oldest runs' pages first.
    int64_t archiveBudgetBytes = kDefaultArchiveBudgetBytes;
};

// What a tracking run reports. Calls come from the run's workers, one at a time.
class TrackObserver {
public:
    virtual ~TrackObserver() = default;
    virtual void RunStarted(size_t /*checks*/, size_t /*hosts*/) {}
    virtual void CheckRecorded(const CheckRecord& /*check*/, size_t /*done*/, size_t /*total*/) {}
};

// What a tracking run stands on. Each function may be called from several workers at once
// and gives each its own object.
struct TrackServices {
    std::function<std::unique_ptr<Catalogue>()> openCatalogue;
    // The settings an engine's script names (an API key); none when empty.
    SettingLookup readSetting;
    // The client for one check, with the retry limit the settings give.
    std::function<std::unique_ptr<PageFetcher>(int32_t& retryLimit)> makeClient;
    // Where blocked engines are remembered; none when empty.
    std::optional<EngineSuspensions> suspensions;
    SleepFunction sleep = SleepMilliseconds;
    const Clock* clock = &SystemClock();
};

// Whether the item's stable hash falls in slice `index` (1-based) of `count`.
bool InShard(const TrackItem& item, int index, int count);

// The items a run with `options` checks, in list order.
std::vector<TrackItem> SelectItems(const TrackingDb& db, const TrackRunOptions& options);

// Checks each selected item once and records every check as it ends. Engines on different
// request hosts are asked in parallel, one worker per host at a time, so a host never has
// two requests in flight and each engine keeps its delays. Once `stop` is set, the pages
// in flight are finished and the items not yet checked are recorded as stopped. Refuses
// (SqliteError) when another run holds the database. When a check cannot be written (disk
// full), the checks written so far stay, the run is marked as ended by the error and the
// error is thrown; `stop` is then set.
RunRecord RunTracking(TrackingDb& db, const TrackRunOptions& options, TrackServices& services,
                      TrackObserver& observer, std::atomic<bool>& stop);

}  // namespace ks
