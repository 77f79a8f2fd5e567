#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"
#include "update/script_update.h"

namespace ks::test {

// A listing line that no server sends: FTPLastSE3 of an installed older catalogue.
inline constexpr const char* kOldLine = "-rw-r--r-- 1 ftp ftp 1 Jan 01 2020 SE3DAT.ZIP";

// The log of a run that downloads and installs, and of one that finds nothing new.
extern const std::vector<std::string> kReplacedLog;
extern const std::vector<std::string> kCurrentLog;

struct UpdateRecord {
    UpdateOutcome outcome = UpdateOutcome::Failed;
    std::vector<std::string> log;
    std::vector<int> progress;

    bool Logged(const std::string& line) const;
    // The one "Connect FAILED " line of the run, or "".
    std::string FailureLine() const;
};

// A data folder holding the shipped catalogue (the "old" one), a server folder publishing
// the archives of the update tests' own catalogue (the "new" one: Heron and Osprey), and a
// settings file pointing the update at a local FTP server.
class UpdateTest : public ::testing::Test {
protected:
    UpdateTest();

    void StartServer(const FtpServerOptions& options = {});
    void SetNetwork(const std::string& name, const std::string& value);
    std::string Network(const std::string& name) const;
    // Runs one update; `onLine` sees each log line as it is added.
    UpdateRecord Run(const std::function<void(const std::string&)>& onLine = {});
    // Puts the old catalogue back and removes everything else from the data folder.
    void ResetDataFolder();

    // The engine names of a catalogue file.
    static std::vector<std::string> EngineNames(const std::filesystem::path& file);
    // Every file of a folder with its content.
    static std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);
    // Writes a ZIP archive of `members` (name, content), stored without compression.
    static void WriteZip(const std::filesystem::path& file,
                         const std::vector<std::pair<std::string, std::string>>& members);
    // The old catalogue files are in the data folder, byte for byte, and open.
    void ExpectOldCatalogueIntact() const;

    TempDir m_dir;
    const std::filesystem::path m_data = m_dir / "data";
    const std::filesystem::path m_published = m_dir / "server" / "pub" / "ks";
    const std::filesystem::path m_oldCatalogue;
    const std::filesystem::path m_newCatalogue;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FtpServer> m_server;
    std::atomic<bool> m_cancel{false};
};

}  // namespace ks::test
