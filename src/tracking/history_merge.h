#pragma once

#include <filesystem>

#include "tracking/tracking_db.h"

namespace ks {

// What a merge added.
struct MergeCount {
    int runs = 0;
    int checks = 0;
};

// Adds the runs and checks of the tracking database `source` (with their pages, results
// and archive, and any list items `target` lacks) to `target`, in one transaction. Runs
// are known by their uid and checks by run, term, site and engine, so merging a file twice
// adds nothing. Throws SqliteError when `source` is missing, foreign or damaged; it is only
// read.
MergeCount MergeHistory(TrackingDb& target, const std::filesystem::path& source);

}  // namespace ks
