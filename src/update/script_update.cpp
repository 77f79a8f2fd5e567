#include "update/script_update.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/settings_store.h"
#include "platform/value_text.h"
#include "scripts/catalogue.h"
#include "update/catalogue_archives.h"
#include "update/ftp_client.h"
#include "update/update_settings.h"

namespace ks {
namespace {

const std::string kListedArchive = kCatalogueArchives[0].archive;

// The entries of a detailed listing: its non-blank lines, trimmed (the settings file keeps
// no blanks at a value's ends, so an untrimmed line would never compare equal again), less
// the block count ("total 8") that Unix servers put first.
std::vector<std::string> ListingEntries(std::vector<std::string> lines) {
    for (std::string& line : lines) line = TrimBlanks(line);
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    if (!lines.empty()) {
        std::string head = lines.front().substr(0, 6);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == "total" || head == "total ") lines.erase(lines.begin());
    }
    return lines;
}

// Reports trunc(received / expected * 100) whenever that changes; nothing when the server
// gave no size, since the figure would mean nothing.
class ProgressReporter {
public:
    ProgressReporter(UpdateObserver& observer, int64_t expected)
        : m_observer(observer), m_expected(expected) {}
    void operator()(int64_t received) {
        if (m_expected <= 0) return;
        const int percent = static_cast<int>(
            std::trunc(static_cast<double>(received) / static_cast<double>(m_expected) * 100));
        if (percent == m_last) return;
        m_last = percent;
        m_observer.SetProgress(percent);
    }

private:
    UpdateObserver& m_observer;
    int64_t m_expected;
    int m_last = -1;
};

void DownloadArchives(FtpClient& ftp, const std::filesystem::path& dataFolder,
                      UpdateObserver& observer) {
    for (const CatalogueArchive& entry : kCatalogueArchives) {
        std::error_code ec;
        std::filesystem::remove(dataFolder / entry.archive, ec);
    }
    for (size_t i = 0; i < kCatalogueArchives.size(); ++i) {
        const CatalogueArchive& entry = kCatalogueArchives[i];
        int64_t expected = 0;
        // The first archive's size is asked before its log line, the others' after it.
        if (i == 0) expected = ftp.Size(entry.archive);
        observer.AddLogLine(entry.logLine);
        if (i > 0) expected = ftp.Size(entry.archive);
        ftp.Retrieve(entry.archive, dataFolder / entry.archive,
                     ProgressReporter(observer, expected));
        if (i + 1 < kCatalogueArchives.size()) observer.SetProgress(0);
    }
}

// Steps from the login to the installed catalogue; throws on any failure.
UpdateOutcome Update(FtpClient& ftp, const UpdateSettings& update, SettingsStore& settings,
                     const std::filesystem::path& dataFolder, UpdateObserver& observer,
                     const std::atomic<bool>& cancel) {
    ftp.Connect();
    observer.AddLogLine("Connected");
    observer.AddLogLine("Retrieving file information");
    ftp.ChangeDir(update.hostPath);
    const int64_t expected = ftp.Size(kListedArchive);
    // The first listing only shows that the archive is there; the second one's first entry
    // is the line compared.
    std::vector<std::string> entries;
    if (!ListingEntries(ftp.List(kListedArchive, ProgressReporter(observer, expected))).empty())
        entries = ListingEntries(ftp.List(kListedArchive, ProgressReporter(observer, expected)));
    if (entries.empty()) {
        observer.AddLogLine("No Files found to download.");
        return UpdateOutcome::NoFiles;
    }
    const std::string& listing = entries.front();
    // A catalogue that has gone from the data folder is fetched again whatever the line
    // says: without it the program cannot start.
    std::error_code ec;
    if (listing == update.lastListing &&
        std::filesystem::exists(dataFolder / kCatalogueFileName, ec)) {
        observer.AddLogLine("Scripts current");
        return UpdateOutcome::Current;
    }

    std::filesystem::create_directories(dataFolder, ec);
    DownloadArchives(ftp, dataFolder, observer);
    observer.AddLogLine("Decompressing new data");
    if (cancel) throw FtpError("Transfer aborted");
    InstallCatalogueArchives(dataFolder);
    // Stored only once the new catalogue is in place, so a failed run is retried in full.
    settings.Write(kNetworkKey, "FTPLastSE3", listing);
    return UpdateOutcome::Replaced;
}

}  // namespace

UpdateOutcome RunScriptUpdate(SettingsStore& settings, const std::filesystem::path& dataFolder,
                              UpdateObserver& observer, const std::atomic<bool>& cancel) {
    observer.SetProgress(0);
    observer.AddLogLine("Wait...");
    settings.Reload();
    const UpdateSettings update = ReadUpdateSettings(settings);
    observer.AddLogLine("Connecting to Quorvane ftp site");

    UpdateOutcome outcome = UpdateOutcome::Failed;
    std::unique_ptr<FtpClient> ftp;
    try {
        ftp = std::make_unique<FtpClient>(update.ftp, cancel);
        outcome = Update(*ftp, update, settings, dataFolder, observer, cancel);
    } catch (const std::exception& e) {
        observer.AddLogLine(std::string("Connect FAILED ") + e.what());
    }
    if (ftp && ftp->Connected()) {
        observer.AddLogLine("Disconnecting");
        ftp->Disconnect();
    }
    observer.AddLogLine("Done");
    return outcome;
}

}  // namespace ks
