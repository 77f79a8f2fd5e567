#include "tracking/rank_ranges.h"

namespace ks {

std::map<ItemKey, RankRange> RankRanges(TrackingDb& db) {
    SqliteStatement query(db.Connection(),
                          "SELECT term, site, engine, min(rank), max(rank) FROM checks "
                          "WHERE outcome = 'found' GROUP BY term, site, engine");
    std::map<ItemKey, RankRange> ranges;
    while (query.Step())
        ranges.emplace(ItemKey{query.ColumnText(0), query.ColumnText(1), query.ColumnText(2)},
                       RankRange{static_cast<int32_t>(query.ColumnInteger(3)),
                                 static_cast<int32_t>(query.ColumnInteger(4))});
    return ranges;
}

}  // namespace ks
