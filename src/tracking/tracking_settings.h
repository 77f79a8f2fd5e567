#pragma once

#include <cstdint>

#include "platform/settings_store.h"

namespace ks {

// The settings group of tracking, and its values.
inline constexpr const char* kTrackingKey = "Tracking";
inline constexpr const char* kAlertRankMoveName = "AlertRankMove";
inline constexpr const char* kAlertUnreadRunsName = "AlertUnreadRuns";
inline constexpr const char* kPageArchiveMBName = "PageArchiveMB";

struct TrackingSettings {
    int alertRankMove = 3;    // places a rank must move for an alert
    int alertUnreadRuns = 3;  // unread checks in a row for an alert
    int64_t pageArchiveBytes = int64_t{1024} << 20;
};

// The [Tracking] values; a missing group or value keeps its default. Throws
// ConversionError naming the value when one is not a number, SettingsError when one is
// below 1 (the archive's size may be 0: keep no pages).
TrackingSettings ReadTrackingSettings(const SettingsStore& settings);

}  // namespace ks
