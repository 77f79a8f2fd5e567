/*
 * Tests the unattended script catalogue update against a local FTP server, in the cases where the
 * download goes ahead or is skipped. The stored listing line of SE3DAT.ZIP decides whether the
 * update is current, and a missing SE3.DAT forces a download anyway. The tests also check the
 * progress values and the exact FTP command sequence, including active-mode data connections and
 * the transfer type taken from settings. They use the UpdateTest fixture for the server, the
 * settings file, and the data and published folders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "update/update_fixture.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// The engine names of the catalogue that the fixture publishes, read back in the order EngineNames
// returns them.
const std::vector<std::string> kNewEngines = {"Heron", "Osprey"};

// Whether `wanted` occurs in `commands` in this order, other commands between allowed.
bool HasInOrder(const std::vector<std::string>& commands, const std::vector<std::string>& wanted) {
    // Each search starts just past the previous match, so a wanted command has to appear after the
    // one before it, and a command wanted twice has to appear twice.
    auto at = commands.begin();
    for (const std::string& command : wanted) {
        at = std::find(at, commands.end(), command);
        if (at == commands.end()) return false;
        ++at;
    }
    return true;
}

// The TYPE in force when each RETR was received.
std::vector<std::string> TypesOfDownloads(const std::vector<std::string>& commands) {
    std::vector<std::string> types;
    // Empty until the first TYPE command, so a RETR sent before any TYPE is recorded as "".
    std::string type;
    for (const std::string& command : commands) {
        if (command.rfind("TYPE ", 0) == 0) type = command;
        if (command.rfind("RETR ", 0) == 0) types.push_back(type);
    }
    return types;
}

TEST_F(UpdateTest, ChangedListingDownloadsAndInstallsTheNewCatalogue) {
    StartServer();
    const UpdateRecord run = Run();
    EXPECT_EQ(run.outcome, UpdateOutcome::Replaced);
    EXPECT_EQ(run.log, kReplacedLog);

    // The listing line as the server sent it, e.g. "-rw-r--r-- 1 owner group 612 ... SE3DAT.ZIP".
    const std::string line = Network("FTPLastSE3");
    EXPECT_EQ(line.front(), '-') << line;
    EXPECT_TRUE(line.ends_with(" SE3DAT.ZIP")) << line;

    // The three catalogue files and their three archives must match the published set byte for
    // byte.
    EXPECT_EQ(EngineNames(m_data / "SE3.DAT"), kNewEngines);
    for (const char* file :
         {"SE3.DAT", "SE3.IDX", "SE3.BLB", "SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
        EXPECT_TRUE(ReadFile(m_data / file) == ReadFile(m_newCatalogue / file)) << file;
    // Six files: the three catalogue files plus the three downloaded archives, with nothing else
    // left behind.
    EXPECT_EQ(Snapshot(m_data).size(), 6u) << "leftover files in the data folder";

    // Each download runs 0..100; the bar goes back to 0 after the first two.
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), 0);
    EXPECT_EQ(run.progress.back(), 100);
    // Three downloads, so 100 appears exactly three times.
    EXPECT_EQ(std::count(run.progress.begin(), run.progress.end(), 100), 3);
    for (int percent : run.progress) EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;

    const std::vector<std::string> commands = m_server->Commands();
    // LIST and SIZE of SE3DAT.ZIP both come twice before its RETR, and each archive gets a SIZE
    // right before its RETR.
    EXPECT_TRUE(HasInOrder(
        commands,
        {"CONNECT", "USER scout", "PASS ****", "TYPE I", "SYST", "CWD /pub/ks", "SIZE SE3DAT.ZIP",
         "LIST SE3DAT.ZIP", "LIST SE3DAT.ZIP", "SIZE SE3DAT.ZIP", "RETR SE3DAT.ZIP",
         "SIZE SE3IDX.ZIP", "RETR SE3IDX.ZIP", "SIZE SE3BLB.ZIP", "RETR SE3BLB.ZIP", "QUIT"}))
        << testing::PrintToString(commands);
    // One control connection, active-mode data connections only.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CONNECT"), 1);
    // Five PORT commands, one for each data connection: the two LIST commands and the three RETR
    // commands.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind("PORT ", 0) == 0; }),
              5);
    for (const std::string& command : commands) {
        EXPECT_EQ(command.find("PASV"), std::string::npos);
        EXPECT_EQ(command.find("EPSV"), std::string::npos);
    }
}

TEST_F(UpdateTest, UnchangedListingKeepsEverythingAndAnyChangeOfTheLineDownloadsAgain) {
    StartServer();
    ASSERT_EQ(Run().outcome, UpdateOutcome::Replaced);
    const std::string line = Network("FTPLastSE3");
    const auto before = Snapshot(m_data);
    // The settings file must stay byte-identical, so a current run may not rewrite the stored line
    // even with the same value.
    const auto settingsBefore = ReadFile(m_dir / "settings.ini");

    const UpdateRecord current = Run();
    EXPECT_EQ(current.outcome, UpdateOutcome::Current);
    EXPECT_EQ(current.log, kCurrentLog);
    EXPECT_EQ(Snapshot(m_data), before);
    EXPECT_EQ(ReadFile(m_dir / "settings.ini"), settingsBefore);
    const std::vector<std::string> commands = m_server->Commands();
    // The server's command log spans both runs, so a single RETR of SE3DAT.ZIP shows that the
    // second run downloaded nothing.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR SE3DAT.ZIP"), 1);

    // Only the date of the published archive changes: everything is fetched again.
    fs::last_write_time(
        m_published / "SE3DAT.ZIP",
        fs::last_write_time(m_published / "SE3DAT.ZIP") - std::chrono::hours(24 * 400));
    const UpdateRecord dated = Run();
    EXPECT_EQ(dated.outcome, UpdateOutcome::Replaced);
    EXPECT_EQ(dated.log, kReplacedLog);
    EXPECT_NE(Network("FTPLastSE3"), line);
}

TEST_F(UpdateTest, LeadingTotalLineIsNoEntry) {
    FtpServerOptions options;
    // The server sends a leading "total" line before the entries. The stored line must still be
    // the SE3DAT.ZIP entry, so the next run is current.
    options.totalLine = true;
    StartServer(options);
    ASSERT_EQ(Run().outcome, UpdateOutcome::Replaced);
    const std::string line = Network("FTPLastSE3");
    EXPECT_TRUE(line.ends_with(" SE3DAT.ZIP")) << line;
    EXPECT_EQ(Run().log, kCurrentLog);
}

TEST_F(UpdateTest, MissingCatalogueIsFetchedEvenWhenTheLineMatches) {
    StartServer();
    ASSERT_EQ(Run().outcome, UpdateOutcome::Replaced);
    // The stored line still matches, but the missing catalogue file alone must trigger a full
    // download.
    fs::remove(m_data / "SE3.DAT");
    EXPECT_EQ(Run().log, kReplacedLog);
    EXPECT_EQ(EngineNames(m_data / "SE3.DAT"), kNewEngines);
}

TEST_F(UpdateTest, NothingPublished) {
    // Empties the published folder, and emptyListForMissing makes LIST of an absent file return an
    // empty listing.
    for (const auto& entry : fs::directory_iterator(m_published)) fs::remove(entry.path());
    FtpServerOptions options;
    options.emptyListForMissing = true;
    StartServer(options);
    SetNetwork("FTPLastSE3", "old line");
    const UpdateRecord run = Run();
    EXPECT_EQ(run.outcome, UpdateOutcome::NoFiles);
    EXPECT_EQ(run.log,
              (std::vector<std::string>{"Wait...", "Connecting to Quorvane ftp site", "Connected",
                                        "Retrieving file information",
                                        "No Files found to download.", "Disconnecting", "Done"}));
    ExpectOldCatalogueIntact();
    // With nothing found, the stored listing line stays as it was.
    EXPECT_EQ(Network("FTPLastSE3"), "old line");
}

TEST_F(UpdateTest, TransferTypeAsTheServerSawIt) {
    // The ASCII type turns line feeds into CR LF on the way; archives with a line feed byte
    // then arrive damaged and are refused, with the old catalogue kept.
    bool archivesHoldLineFeeds = false;
    for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
        if (ReadFile(m_published / archive).find('\n') != std::string::npos)
            archivesHoldLineFeeds = true;

    struct Case {
        std::string setting;
        std::string type;
    };
    // Setting "0" selects ASCII; "1", an empty value and any other text all give binary.
    const Case cases[] = {{"0", "TYPE A"}, {"1", "TYPE I"}, {"", "TYPE I"}, {"binary", "TYPE I"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("FTPTrsfrType=" + c.setting);
        // Each case gets the old catalogue, a new server with a fresh command log, and an empty
        // stored line, so every case downloads all three archives.
        ResetDataFolder();
        StartServer();
        SetNetwork("FTPTrsfrType", c.setting);
        SetNetwork("FTPLastSE3", "");
        const UpdateRecord run = Run();
        const std::vector<std::string> commands = m_server->Commands();
        // The type is sent once, after login and before SYST, and the TYPES check below shows it
        // is still in force for each of the three RETR commands.
        EXPECT_TRUE(HasInOrder(commands, {"PASS ****", c.type, "SYST"}));
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "CONNECT"), 1);
        EXPECT_EQ(TypesOfDownloads(commands), (std::vector<std::string>{c.type, c.type, c.type}));
        // ASCII fails only when the archives actually hold a line feed byte; archives without one
        // arrive intact either way.
        if (c.type == "TYPE A" && archivesHoldLineFeeds) {
            EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
            ExpectOldCatalogueIntact();
            EXPECT_EQ(Network("FTPLastSE3"), "");
        } else {
            EXPECT_EQ(run.outcome, UpdateOutcome::Replaced);
            EXPECT_EQ(EngineNames(m_data / "SE3.DAT"), kNewEngines);
        }
    }
}

}  // namespace
}  // namespace ks::test
