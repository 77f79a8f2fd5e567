#include "app/history_rows.h"

namespace ks {

RankChange CompareReads(const std::optional<CheckRecord>& previous,
                        const std::optional<CheckRecord>& latest) {
    if (!previous || !latest) return {};
    const bool wasFound = previous->outcome == Outcome::Found;
    const bool isFound = latest->outcome == Outcome::Found;
    if (!wasFound && !isFound) return {RankChange::Kind::Same, 0};
    if (!wasFound) return {RankChange::Kind::Entered, 0};
    if (!isFound) return {RankChange::Kind::Left, 0};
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
    for (auto check = latest.rbegin(); check != latest.rend(); ++check)
        row.spark.push_back({check->outcome, check->outcome == Outcome::Found ? check->rank : 0});
    return row;
}

HistoryRow LoadHistoryRow(const TrackingDb& db, const TrackItem& item) {
    return MakeHistoryRow(item, db.Summary(item), db.LatestChecks(item, kSparkChecks));
}

std::vector<HistoryRow> LoadHistoryRows(const TrackingDb& db) {
    std::vector<HistoryRow> rows;
    for (const TrackItem& item : db.Items()) rows.push_back(LoadHistoryRow(db, item));
    return rows;
}

}  // namespace ks
