#pragma once

#include <atomic>
#include <filesystem>
#include <string>

namespace ks {

class SettingsStore;

// Where a run reports to. The calls come on the thread that runs the update, in order; a
// window running it on a worker thread forwards them as queued signals.
class UpdateObserver {
public:
    virtual ~UpdateObserver() = default;
    // One status line of the log.
    virtual void AddLogLine(const std::string& line) = 0;
    // The progress bar's value: percent of the file being received (may leave 0..100 when
    // the server's size was wrong).
    virtual void SetProgress(int percent) = 0;
};

enum class UpdateOutcome {
    Current,   // the server's archives are the ones installed
    NoFiles,   // the server lists no SE3DAT.ZIP
    Replaced,  // a new catalogue was downloaded and installed
    Failed,    // logged as "Connect FAILED " and the reason
};

// One script update: reads the FTP values afresh from `settings`, compares the server's
// listing line of SE3DAT.ZIP with FTPLastSE3 and, when they differ (or the catalogue is
// missing), downloads the three archives into `dataFolder`, installs the catalogue they
// carry and stores the new listing line. Logs every step. A whole-number setting that is
// missing or malformed throws ConversionError before anything is connected; every later
// failure is logged and gives Failed, with the old catalogue left in place. `cancel` ends
// the run at the next network wait, as a failure.
UpdateOutcome RunScriptUpdate(SettingsStore& settings, const std::filesystem::path& dataFolder,
                              UpdateObserver& observer, const std::atomic<bool>& cancel);

}  // namespace ks
