/*
 * Reads the [Tracking] settings group into TrackingSettings, turning each present value into a
 * checked integer and keeping the default for each blank or missing one.
 */
#include "tracking/tracking_settings.h"

#include "platform/errors.h"
#include "platform/value_text.h"

namespace ks {
namespace {

// A value that is blank after trimming returns fallback unchecked; otherwise it must parse as an
// integer no smaller than least.
int ReadNumber(const SettingsStore& settings, const char* name, int fallback, int least) {
    const std::string text = TrimBlanks(settings.Read(kTrackingKey, name));
    if (text.empty()) return fallback;
    const std::optional<int32_t> value = ReadIntegerText(text);
    if (!value)
        throw ConversionError("'" + text + "' is not a valid integer value for " + name + " in [" +
                              kTrackingKey + "]");
    if (*value < least)
        throw SettingsError(std::string(name) + " in [" + kTrackingKey + "] must be at least " +
                            std::to_string(least));
    return *value;
}

}  // namespace

TrackingSettings ReadTrackingSettings(const SettingsStore& settings) {
    TrackingSettings values;
    values.alertRankMove = ReadNumber(settings, kAlertRankMoveName, values.alertRankMove, 1);
    values.alertUnreadRuns = ReadNumber(settings, kAlertUnreadRunsName, values.alertUnreadRuns, 1);
    // Widening to int64_t before shifting by 20 turns megabytes into bytes without 32-bit
    // overflow: 1024 becomes 1073741824, and 0 keeps no pages.
    values.pageArchiveBytes = int64_t{ReadNumber(settings, kPageArchiveMBName, 1024, 0)} << 20;
    return values;
}

}  // namespace ks
