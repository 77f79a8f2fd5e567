#pragma once

#include <filesystem>
#include <string>

#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "tracking/tracking_db.h"

namespace ks {

// The options every track and history command takes.
inline const std::vector<std::string> kTrackingOptions = {"settings", "catalogue", "db"};

// --db, or TRACKING.DB in the data folder.
std::filesystem::path TrackingFile(const CliOptions& options, CliContext& context);

// "--since DATE" as a time; 0 when not given. Throws UsageError for a date it cannot read.
std::time_t SinceOption(const CliOptions& options);

}  // namespace ks
