/*
 * Builds the rows of the rank history table from the tracking database. LoadHistoryRows reads all
 * rank ranges in one pass and each item's latest checks, then derives the summary locally through
 * SummaryFrom. LoadHistoryRow asks the database for the summary instead. MakeHistoryRow turns a
 * summary and the latest checks into a row holding the change between the last two reads and a
 * sparkline.
 */
#include "app/history_rows.h"

#include "tracking/rank_ranges.h"

namespace ks {
namespace {

// What TrackingDb::Summary gives, from the item's latest checks (newest first) and its rank
// range; the read checks are asked for apart only when the latest hold fewer than two.
ItemSummary SummaryFrom(const TrackingDb& db, const TrackItem& item,
                        const std::vector<CheckRecord>& latest, const RankRange* range) {
    ItemSummary summary;
    if (!latest.empty()) summary.last = latest.front();
    for (const CheckRecord& check : latest) {
        if (!IsRead(check.outcome)) continue;
        (summary.lastRead ? summary.previousRead : summary.lastRead) = check;
        if (summary.previousRead) break;
    }
    // With a full window of kSparkChecks checks, the two reads may lie further back, so the
    // database is asked. A shorter list already holds every check.
    if (!summary.previousRead && latest.size() >= size_t(kSparkChecks)) {
        const std::vector<CheckRecord> reads = db.LatestReadChecks(item, 2);
        if (!reads.empty()) summary.lastRead = reads[0];
        if (reads.size() > 1) summary.previousRead = reads[1];
    }
    if (range) {
        summary.best = range->best;
        summary.worst = range->worst;
    }
    return summary;
}

}  // namespace

RankChange CompareReads(const std::optional<CheckRecord>& previous,
                        const std::optional<CheckRecord>& latest) {
    if (!previous || !latest) return {};
    const bool wasFound = previous->outcome == Outcome::Found;
    const bool isFound = latest->outcome == Outcome::Found;
    if (!wasFound && !isFound) return {RankChange::Kind::Same, 0};
    if (!wasFound) return {RankChange::Kind::Entered, 0};
    if (!isFound) return {RankChange::Kind::Left, 0};
    // A smaller rank is better: rank 7 then 4 gives places 3, so Up 3, while 4 then 7 gives Down
    // 3.
    const int places = previous->rank - latest->rank;
    if (places == 0) return {RankChange::Kind::Same, 0};
    return places > 0 ? RankChange{RankChange::Kind::Up, places}
                      : RankChange{RankChange::Kind::Down, -places};
}

HistoryRow MakeHistoryRow(const TrackItem& item, const ItemSummary& summary,
                          const std::vector<CheckRecord>& latest) {
    HistoryRow row;
    row.item = item;
    row.last = summary.last;
    row.lastRead = summary.lastRead;
    row.change = CompareReads(summary.previousRead, summary.lastRead);
    row.best = summary.best;
    row.worst = summary.worst;
    row.spark.reserve(latest.size());
    // Reversed so the sparkline runs oldest first; checks that did not find the site carry rank 0.
    for (auto check = latest.rbegin(); check != latest.rend(); ++check)
        row.spark.push_back({check->outcome, check->outcome == Outcome::Found ? check->rank : 0});
    return row;
}

HistoryRow LoadHistoryRow(const TrackingDb& db, const TrackItem& item) {
    return MakeHistoryRow(item, db.Summary(item), db.LatestChecks(item, kSparkChecks));
}

std::vector<HistoryRow> LoadHistoryRows(TrackingDb& db) {
    const std::map<ItemKey, RankRange> ranges = RankRanges(db);
    std::vector<HistoryRow> rows;
    for (const TrackItem& item : db.Items()) {
        const std::vector<CheckRecord> latest = db.LatestChecks(item, kSparkChecks);
        // An item with no range gets no best or worst.
        const auto range = ranges.find({item.term, item.site, item.engine});
        rows.push_back(MakeHistoryRow(
            item, SummaryFrom(db, item, latest, range == ranges.end() ? nullptr : &range->second),
            latest));
    }
    return rows;
}

}  // namespace ks
