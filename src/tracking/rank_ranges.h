#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "tracking/tracking_db.h"

namespace ks {

// The best and worst rank an item has had: its found checks only.
struct RankRange {
    int32_t best = 0;
    int32_t worst = 0;
};

using ItemKey = std::tuple<std::string, std::string, std::string>;  // term, site, engine

// The rank range of every listed item with a found check, in one query; what a list of many
// items shows without asking for each item's every check.
std::map<ItemKey, RankRange> RankRanges(TrackingDb& db);

}  // namespace ks
