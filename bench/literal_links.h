#pragma once

#include <string>
#include <utility>

#include "search/search_run.h"

namespace ks::reference {

// The verdict's count of result links as first written: every link lowered into a string
// of its own, addresses and hosts kept in hash sets of strings. Kept as the yardstick that
// the one-pass count must match on every page. Returns {result links, result hosts}.
std::pair<int, int> LiteralResultLinks(const SearchRun& run, const std::string& cleanedText);

}  // namespace ks::reference
