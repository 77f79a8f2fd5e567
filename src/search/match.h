#pragma once

#include <functional>
#include <optional>
#include <string>

#include "search/search_run.h"

namespace ks {

// Whether the first occurrence of `site` in `item` ends the address it stands in: the
// byte behind it (behind one "/" that follows it) is no ASCII letter or digit. The end of
// the item counts as such a boundary.
bool IsStrictMatch(const std::string& item, const std::string& site);

// The hit this item makes for the run's site, if any: the first occurrence of the site,
// in strict mode ending its address, and not continuing a longer host name to its left
// (the start of the item counts as a boundary). Rank and page come from the run.
std::optional<ResultHit> ExamineResultItem(const SearchRun& run, const std::string& item);

// Examines the run's result items in order, advancing run.nextRank before each (so an
// item's rank is nextRank - 1), and hands every hit to `onHit`.
void ExamineResultItems(SearchRun& run, const std::function<void(const ResultHit&)>& onHit);

}  // namespace ks
