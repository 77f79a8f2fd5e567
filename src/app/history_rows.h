#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tracking/tracking_db.h"

namespace ks {

// How an item's rank moved between its last two read checks. A check that was not read
// never takes part: the comparison is always between found and not-found checks.
struct RankChange {
    enum class Kind { None, Same, Up, Down, Entered, Left };
    Kind kind = Kind::None;
    int places = 0;  // Up and Down: how many places
};

// One point of a sparkline: a check, with a rank only when it was found.
struct SparkPoint {
    Outcome outcome = Outcome::Failed;
    int32_t rank = 0;
};

// What the history table shows of one tracked item (term x site x engine).
struct HistoryRow {
    TrackItem item;
    std::optional<CheckRecord> last;      // the newest check, read or not
    std::optional<CheckRecord> lastRead;  // the newest found or not-found check
    RankChange change;
    std::optional<int32_t> best;
    std::optional<int32_t> worst;
    std::vector<SparkPoint> spark;  // the latest checks, oldest first
};

// The checks a sparkline shows at most.
inline constexpr int kSparkChecks = 30;

RankChange CompareReads(const std::optional<CheckRecord>& previous,
                        const std::optional<CheckRecord>& latest);

// `latest` holds the item's newest checks, newest first (as TrackingDb::LatestChecks).
HistoryRow MakeHistoryRow(const TrackItem& item, const ItemSummary& summary,
                          const std::vector<CheckRecord>& latest);

// One row per listed item, in the list's order: the items' rank ranges in one pass, then
// each item's latest checks.
std::vector<HistoryRow> LoadHistoryRows(TrackingDb& db);
// The row of one item, from its summary.
HistoryRow LoadHistoryRow(const TrackingDb& db, const TrackItem& item);

}  // namespace ks
