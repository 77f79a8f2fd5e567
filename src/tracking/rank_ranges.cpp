/*
 * Finds the best and worst rank of each listed item from its found checks only, and returns them
 * in a map keyed by term, site and engine.
 */
#include "tracking/rank_ranges.h"

namespace ks {

std::map<ItemKey, RankRange> RankRanges(TrackingDb& db) {
    // Each bound is one seek in checks_by_rank, where grouping all checks would read them all.
    SqliteStatement query(
        db.Connection(),
        "SELECT term, site, engine, best, worst FROM (SELECT term, site, engine,"
        " (SELECT min(rank) FROM checks c WHERE c.term = i.term AND c.site = i.site"
        "  AND c.engine = i.engine AND c.outcome = 'found') AS best,"
        " (SELECT max(rank) FROM checks c WHERE c.term = i.term AND c.site = i.site"
        "  AND c.engine = i.engine AND c.outcome = 'found') AS worst FROM items i)"
        " WHERE best IS NOT NULL");
    // Items without a found check get NULL bounds and are filtered out, so no item appears with a
    // zero range. Checks of items that are no longer listed are never read.
    std::map<ItemKey, RankRange> ranges;
    while (query.Step())
        ranges.emplace(ItemKey{query.ColumnText(0), query.ColumnText(1), query.ColumnText(2)},
                       RankRange{static_cast<int32_t>(query.ColumnInteger(3)),
                                 static_cast<int32_t>(query.ColumnInteger(4))});
    return ranges;
}

}  // namespace ks
