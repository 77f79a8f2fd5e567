#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tracking/tracking_db.h"

namespace ks::test {

// One check to record: the item's term, site, engine, how it ended and its rank.
struct SampleCheck {
    std::string term;
    std::string engine;
    Outcome outcome;
    int32_t rank = 0;
    std::string reason = {};
};

// Writes runs one day apart, the last one an hour ago, each holding its checks; the site
// is always fox.test, the depth 20. Lists every item named, and `alsoListed`.
void WriteHistory(const std::filesystem::path& file,
                  const std::vector<std::vector<SampleCheck>>& runs,
                  std::vector<TrackItem> alsoListed = {});

// The time of run `index` (from 0) of `count` written by WriteHistory.
std::time_t RunTime(size_t index, size_t count);

// A history with gaps, three items (all on fox.test):
//   red fox / Alpha:   found 5, found 8, blocked, found 4, layout-changed
//   red fox / beta:    found 3, not-found, (none), (none), stopped
//   grey fox / Alpha:  found 7, suspended, found 7, (none), (none)
std::vector<std::vector<SampleCheck>> GappedHistory();

}  // namespace ks::test
