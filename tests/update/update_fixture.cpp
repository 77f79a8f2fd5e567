/*
 * Implements the UpdateTest fixture and its helpers. The fixture sets up an old shipped catalogue
 * in a data folder, publishes the new catalogue's three archives for a local FTP server, and
 * points a copy of the shipped settings at that server. Run feeds the settings, the data folder
 * and the cancel flag to RunScriptUpdate, and records each log line and progress value through an
 * observer. Helpers build zip files, snapshot folders, and check that a failed run left the old
 * catalogue untouched. StartServer must come before Run, since it writes the port the run connects
 * to.
 */
#include "update/update_fixture.h"

#include <zip.h>

#include <algorithm>
#include <stdexcept>

#include "platform/app_paths.h"
#include "scripts/catalogue.h"

namespace ks::test {
namespace fs = std::filesystem;

// The whole log of a run that downloads and installs all three archives, in order.
const std::vector<std::string> kReplacedLog = {
    "Wait...",           "Connecting to Quorvane ftp site",
    "Connected",         "Retrieving file information",
    "Getting SE3 Table", "Getting SE3 Index",
    "Getting SE3 Memos", "Decompressing new data",
    "Disconnecting",     "Done"};
// The whole log of a run that finds the listing unchanged and downloads nothing.
const std::vector<std::string> kCurrentLog = {"Wait...",
                                              "Connecting to Quorvane ftp site",
                                              "Connected",
                                              "Retrieving file information",
                                              "Scripts current",
                                              "Disconnecting",
                                              "Done"};

bool UpdateRecord::Logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
}

std::string UpdateRecord::FailureLine() const {
    for (const std::string& line : log)
        if (line.rfind("Connect FAILED ", 0) == 0) return line;
    return "";
}

namespace {

class RecordingObserver : public UpdateObserver {
public:
    // Holds both arguments by reference, so the record and the callback must outlive the observer;
    // Run keeps both alive for the whole update.
    RecordingObserver(UpdateRecord& record, const std::function<void(const std::string&)>& onLine)
        : m_record(record), m_onLine(onLine) {}
    void AddLogLine(const std::string& line) override {
        m_record.log.push_back(line);
        // The callback runs after the line is recorded, so a test can react to a line as it
        // arrives, for example by setting the cancel flag.
        if (m_onLine) m_onLine(line);
    }
    void SetProgress(int percent) override { m_record.progress.push_back(percent); }

private:
    UpdateRecord& m_record;
    const std::function<void(const std::string&)>& m_onLine;
};

}  // namespace

// The old catalogue comes from the shipped folder and the new one from the folder given by the
// build definition.
UpdateTest::UpdateTest()
    : m_oldCatalogue(ShippedCatalogueFolder()), m_newCatalogue(KS_UPDATE_CATALOGUE_DIR) {
    ResetDataFolder();
    fs::create_directories(m_published);
    for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
        fs::copy_file(m_newCatalogue / archive, m_published / archive);
    // Settings start from the shipped file, and the network values below then point them at the
    // local test server and its account.
    fs::copy_file(ShippedSettingsFile(), m_dir / "settings.ini");
    m_settings = std::make_unique<SettingsStore>(m_dir / "settings.ini");
    SetNetwork("FTPHost", "127.0.0.1");
    SetNetwork("FTPKSUserName", FtpServer::kUser);
    SetNetwork("FTPKSPassword", FtpServer::kPassword);
    SetNetwork("FTPHostPath", "/pub/ks");
    SetNetwork("FTPReadTimeout", "10000");
}

void UpdateTest::StartServer(const FtpServerOptions& options) {
    // Each call replaces the previous server and its command log, and writes the new server's port
    // into settings.
    m_server = std::make_unique<FtpServer>(m_dir / "server", options);
    SetNetwork("FTPPort", std::to_string(m_server->Port()));
}

void UpdateTest::SetNetwork(const std::string& name, const std::string& value) {
    m_settings->Write(kNetworkKey, name, value);
}

std::string UpdateTest::Network(const std::string& name) const {
    // Opens the file anew each time, so it returns what is written on disk rather than a value
    // held in memory.
    return SettingsStore(m_dir / "settings.ini").Read(kNetworkKey, name);
}

UpdateRecord UpdateTest::Run(const std::function<void(const std::string&)>& onLine) {
    UpdateRecord record;
    RecordingObserver observer(record, onLine);
    // The shared m_cancel flag lets an observer callback stop the update while it runs.
    record.outcome = RunScriptUpdate(*m_settings, m_data, observer, m_cancel);
    return record;
}

void UpdateTest::ResetDataFolder() {
    // Deletes everything in the data folder, archives and leftovers included, before copying back
    // the three old catalogue files.
    fs::remove_all(m_data);
    fs::create_directories(m_data);
    for (const char* file : {"SE3.DAT", "SE3.IDX", "SE3.BLB"})
        fs::copy_file(m_oldCatalogue / file, m_data / file);
}

std::vector<std::string> UpdateTest::EngineNames(const fs::path& file) {
    return Catalogue(file).EngineNames(kAllCountries);
}

std::map<std::string, std::string> UpdateTest::Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Maps each file name to its content; only the top level of the folder is read, and subfolders
    // are not read into.
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

void UpdateTest::WriteZip(const fs::path& file,
                          const std::vector<std::pair<std::string, std::string>>& members) {
    // Removes any earlier file first, because ZIP_EXCL makes zip_open fail if the file already
    // exists.
    fs::remove(file);
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip) throw std::runtime_error("cannot create " + file.string());
    for (const auto& [name, content] : members) {
        // The buffer is not copied, so content must stay alive until zip_close writes the archive.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // Members are stored uncompressed, so their bytes appear in the file as given.
        if (index < 0 || zip_set_file_compression(zip, index, ZIP_CM_STORE, 0) < 0) {
            // The source is freed and the archive discarded on failure, so nothing partial is
            // written.
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(zip) < 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write " + file.string());
    }
}

void UpdateTest::ExpectOldCatalogueIntact() const {
    for (const char* file : {"SE3.DAT", "SE3.IDX", "SE3.BLB"})
        EXPECT_TRUE(ReadFile(m_data / file) == ReadFile(m_oldCatalogue / file)) << file;
    EXPECT_EQ(EngineNames(m_data / "SE3.DAT"), EngineNames(m_oldCatalogue / "SE3.DAT"));
    // No unpacked leftovers beside the catalogue.
    for (const auto& entry : fs::directory_iterator(m_data))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

}  // namespace ks::test
