/*
 * Tests how the script catalogue update fails. The causes covered are a rejected login, a stopped
 * or absent host, a server that never greets, a download cut off midway, damaged archives, a user
 * cancel and malformed numeric settings. Each failure must leave the old catalogue files and the
 * stored listing line unchanged, and end the log with "Done". Log lines are checked at fixed
 * positions counted from the start or the end of the run's log.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/errors.h"
#include "scripts/catalogue.h"
#include "update/update_fixture.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// A rejected login logs the server's reply as the failure and skips the "Disconnecting" line.
TEST_F(UpdateTest, WrongPasswordLogsTheServersReplyAndNoDisconnect) {
    StartServer();
    SetNetwork("FTPKSPassword", "wrong");
    SetNetwork("FTPLastSE3", kOldLine);
    const UpdateRecord run = Run();
    EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(run.log, (std::vector<std::string>{"Wait...", "Connecting to Quorvane ftp site",
                                                 "Connect FAILED Authentication failed.", "Done"}));
    ExpectOldCatalogueIntact();
    EXPECT_EQ(Network("FTPLastSE3"), kOldLine);
}

TEST_F(UpdateTest, UnreachableServerFails) {
    StartServer();
    // The server is started and then stopped, so the port in settings points at nothing that
    // listens.
    m_server->Stop();
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.1", "Connect FAILED Failed to connect to 127.0.0.1 port"},
        {"", "Connect FAILED A host is required"},  // the shipped settings name no server
    };
    for (const auto& [host, failure] : cases) {
        SCOPED_TRACE(host);
        SetNetwork("FTPHost", host);
        const UpdateRecord run = Run();
        EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
        ASSERT_EQ(run.log.size(), 4u) << testing::PrintToString(run.log);
        EXPECT_EQ(run.log[2].rfind(failure, 0), 0u) << run.log[2];
        EXPECT_EQ(run.log[3], "Done");
        ExpectOldCatalogueIntact();
    }
}

TEST_F(UpdateTest, SilentServerTimesOut) {
    // Takes the connection (the backlog does) but never greets.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port 0, so bind takes any free loopback port, and getsockname
    // reads back the port that was chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // No accept is ever called: the kernel completes the connection from the backlog, but no
    // greeting is ever sent.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    SetNetwork("FTPPort", std::to_string(ntohs(address.sin_port)));
    // Shortens the read timeout from the fixture's 10000 to 1000 so the run gives up quickly.
    SetNetwork("FTPReadTimeout", "1000");

    const UpdateRecord run = Run();
    // The listener stays open until the run ends, so the connection is taken but never answered.
    close(listener);
    EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
    ASSERT_EQ(run.log.size(), 4u) << testing::PrintToString(run.log);
    EXPECT_NE(run.log[2].find("time"), std::string::npos) << run.log[2];
    ExpectOldCatalogueIntact();
}

TEST_F(UpdateTest, ServerStoppingInTheMiddleOfADownloadKeepsTheOldCatalogue) {
    // Stops during the first archive and during the last one. In both cases no decompression and
    // no disconnect are logged.
    for (const char* archive : {"SE3DAT.ZIP", "SE3BLB.ZIP"}) {
        SCOPED_TRACE(archive);
        ResetDataFolder();
        FtpServerOptions options;
        // The fixture server stops partway through sending this archive, after the stopAfter
        // amount of 100.
        options.stopOn = archive;
        options.stopAfter = 100;
        StartServer(options);
        SetNetwork("FTPLastSE3", kOldLine);
        const UpdateRecord run = Run();
        EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
        EXPECT_FALSE(run.FailureLine().empty()) << testing::PrintToString(run.log);
        EXPECT_FALSE(run.Logged("Decompressing new data"));
        EXPECT_FALSE(run.Logged("Disconnecting"));
        EXPECT_EQ(run.log.back(), "Done");
        ExpectOldCatalogueIntact();
        EXPECT_EQ(Network("FTPLastSE3"), kOldLine);
    }
}

TEST_F(UpdateTest, DamagedArchivesNeverReplaceTheWorkingCatalogue) {
    // Above the largest archive below, so that each damage is met by the extraction.
    SetNetwork("FTPMaxDownloadSize", "100000000");
    const std::string newDat = ReadFile(m_newCatalogue / "SE3.DAT");
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string reason;  // part of the failure line
    };
    const Case cases[] = {
        {"truncated archive",
         [&] {
             const std::string zip = ReadFile(m_published / "SE3DAT.ZIP");
             // Keeps only the first half of the archive's bytes.
             WriteFile(m_published / "SE3DAT.ZIP", zip.substr(0, zip.size() / 2));
         },
         "Cannot open the archive SE3DAT.ZIP"},
        {"member is no database",
         [&] {
             WriteZip(m_published / "SE3DAT.ZIP",
                      {{"SE3.DAT", std::string(4096, 'x') + "not a catalogue"}});
         },
         "The downloaded catalogue is unusable"},
        {"member missing",
         [&] {
             WriteZip(m_published / "SE3IDX.ZIP", {{"README", "no index here"}});
         },
         "The archive SE3IDX.ZIP holds no SE3.IDX"},
        {"member only under a folder or above the data folder",
         [&] {
             // Both entries hold a valid catalogue, but one is above the data folder and one
             // inside a subfolder, and neither may count as SE3.DAT.
             WriteZip(m_published / "SE3DAT.ZIP",
                      {{"../SE3.DAT", newDat}, {"sub/SE3.DAT", newDat}});
         },
         "The archive SE3DAT.ZIP holds no SE3.DAT"},
        {"checksum wrong",
         [&] {
             const std::string marker = "index line that gets damaged";
             WriteZip(m_published / "SE3IDX.ZIP", {{"SE3.IDX", marker + "\n"}});
             std::string zip = ReadFile(m_published / "SE3IDX.ZIP");
             // WriteZip stores members uncompressed, so the marker's bytes appear verbatim in the
             // archive. Changing its first byte leaves the zip structure intact while the member's
             // checksum no longer matches.
             zip[zip.find(marker)] = 'X';
             WriteFile(m_published / "SE3IDX.ZIP", zip);
         },
         "Cannot read SE3.IDX in SE3IDX.ZIP"},
        {"a catalogue of no engines",
         [&] {
             // A catalogue built with no engine entries, written outside the data folder and then
             // packed as SE3.DAT.
             WriteCatalogue(m_dir / "empty" / "SE3.DAT", {});
             WriteZip(m_published / "SE3DAT.ZIP",
                      {{"SE3.DAT", ReadFile(m_dir / "empty" / "SE3.DAT")}});
         },
         "The downloaded catalogue is unusable: it holds no engines"},
        {"two engines of one name, which the build refuses",
         [&] {
             const fs::path twins = m_dir / "twins.dat";
             WriteFile(twins, newDat);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(twins.c_str(), &db), SQLITE_OK);
             // Renames every engine row to the same name, so the two published engines collide.
             EXPECT_EQ(sqlite3_exec(db, "UPDATE SE3 SET Name = 'Heron'", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
             WriteZip(m_published / "SE3DAT.ZIP", {{"SE3.DAT", ReadFile(twins)}});
         },
         "The downloaded catalogue is unusable: Two engine records are named 'Heron'"},
        {"member larger than a catalogue can be",
         [&] {
             // One byte over 64 MiB, the largest size a catalogue member may have.
             WriteZip(m_published / "SE3BLB.ZIP",
                      {{"SE3.BLB", std::string(64 * 1024 * 1024 + 1, ' ')}});
         },
         "more than a catalogue can be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDataFolder();
        // Restores all three published archives before each damage, so one case's damage does not
        // carry into the next.
        for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
            fs::copy_file(m_newCatalogue / archive, m_published / archive,
                          fs::copy_options::overwrite_existing);
        c.damage();
        StartServer();
        SetNetwork("FTPLastSE3", kOldLine);
        const UpdateRecord run = Run();
        EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
        ASSERT_GE(run.log.size(), 4u);
        // The failure comes during decompression. The last four log lines are then the decompress
        // step, the failure, "Disconnecting" and "Done".
        EXPECT_EQ(run.log[run.log.size() - 4], "Decompressing new data");
        EXPECT_NE(run.log[run.log.size() - 3].find(c.reason), std::string::npos)
            << run.log[run.log.size() - 3];
        EXPECT_EQ(run.log[run.log.size() - 3].rfind("Connect FAILED ", 0), 0u);
        EXPECT_EQ(run.log[run.log.size() - 2], "Disconnecting");
        EXPECT_EQ(run.log.back(), "Done");
        ExpectOldCatalogueIntact();
        // Nothing may be unpacked into the folder above the data folder, which the "../" member
        // would aim at.
        EXPECT_FALSE(fs::exists(m_dir / "SE3.DAT"));
        EXPECT_EQ(Network("FTPLastSE3"), kOldLine);
    }
}

TEST_F(UpdateTest, CancelEndsTheRunAndKeepsTheOldCatalogue) {
    StartServer();
    // Requests cancel as soon as the second archive's download is logged, so the third archive is
    // never requested.
    const UpdateRecord run = Run([&](const std::string& line) {
        if (line == "Getting SE3 Index") m_cancel = true;
    });
    EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
    EXPECT_TRUE(run.Logged("Connect FAILED Transfer aborted")) << testing::PrintToString(run.log);
    EXPECT_FALSE(run.Logged("Getting SE3 Memos"));
    EXPECT_EQ(run.log.back(), "Done");
    ExpectOldCatalogueIntact();
    // The partly fetched second archive is removed from the data folder.
    EXPECT_FALSE(fs::exists(m_data / "SE3IDX.ZIP")) << "the stopped download stayed";
    // The stored line stays empty because no download completed.
    EXPECT_EQ(Network("FTPLastSE3"), "");
}

TEST_F(UpdateTest, MalformedNumberStopsBeforeAnyConnection) {
    // Each setting gets a value that does not parse as an integer, an empty value included.
    const std::pair<const char*, const char*> cases[] = {
        {"FTPPort", "twenty-one"}, {"FTPRecvBuff", ""},   {"FTPSendBuff", "32k"},
        {"FTPReadTimeout", "1e4"}, {"ProxyPort", "none"},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        StartServer();
        // Reads the working value so it can be put back: the settings file is shared by all the
        // cases.
        const std::string good = Network(name);
        SetNetwork(name, value);
        std::vector<std::string> log;
        try {
            Run([&](const std::string& line) { log.push_back(line); });
            ADD_FAILURE() << "the run went on";
        } catch (const ConversionError& e) {
            EXPECT_EQ(
                std::string(e.what()).rfind(
                    "'" + std::string(value) + "' is not a valid integer value for " + name, 0),
                0u)
                << e.what();
        }
        // The conversion error is thrown after "Wait..." and before anything else is logged, and
        // the server command log shows no connection was attempted.
        EXPECT_EQ(log, std::vector<std::string>{"Wait..."});
        EXPECT_TRUE(m_server->Commands().empty()) << testing::PrintToString(m_server->Commands());
        SetNetwork(name, good);
    }
}

}  // namespace
}  // namespace ks::test
