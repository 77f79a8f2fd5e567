/*
 * Resolves two values shared by the tracking commands: the tracking database path and the --since
 * cutoff time.
 */
#include "cli/tracking_context.h"

#include "tracking/iso_time.h"

namespace ks {

std::filesystem::path TrackingFile(const CliOptions& options, CliContext& context) {
    // --db is used exactly as given, relative or absolute.
    if (options.Has("db")) return options.Value("db");
    return std::filesystem::path(context.Session().Folders().DataFolder) / kTrackingFileName;
}

std::time_t SinceOption(const CliOptions& options) {
    // 0 means no cutoff, so every record counts.
    if (!options.Has("since")) return 0;
    const std::optional<std::time_t> since = ParseIsoTime(options.Value("since"));
    if (!since)
        throw UsageError{"--since takes a date such as 2026-12-01 or 2026-12-01T08:00:00Z, not '" +
                         options.Value("since") + "'"};
    return *since;
}

}  // namespace ks
