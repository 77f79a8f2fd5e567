// Update servers that would fill the disk, the memory or the clock: each run ends with its
// reason, the old catalogue and FTPLastSE3 stay, and no partial archive is left behind.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "update/update_fixture.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// Each case starts from a reset data folder with FTPLastSE3 set, and every case must end as Failed
// with its own failure line, no decompression, a closing "Done", the old catalogue and FTPLastSE3
// unchanged, and no SE3DAT.ZIP left in the data folder.
TEST_F(UpdateTest, HostileServersEndTheRunAndKeepTheOldCatalogue) {
    // One hostile server: the options it starts with, the settings written before the run, and the
    // exact "Connect FAILED " line the run must log.
    struct Case {
        const char* name;
        FtpServerOptions server;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string failure;
    };
    FtpServerOptions flood;
    flood.noSize = true;
    flood.flood = "SE3DAT.ZIP";
    FtpServerOptions floodList;
    floodList.floodList = true;
    FtpServerOptions longLine;
    longLine.listSuffix = std::string(2000, 'x');
    FtpServerOptions drip;
    drip.drip = "SE3DAT.ZIP";
    // The stalled download copies the drip case with dripSeconds set to 0, and its expected line
    // names FTPReadTimeout, not FTPUpdateTimeout.
    FtpServerOptions stall = drip;
    stall.dripSeconds = 0;
    // In the drip case FTPReadTimeout (2000 ms) is well above a quarter-second gap, so only the
    // 3000 ms FTPUpdateTimeout is expected to end the run.
    const Case cases[] = {
        {"endless download, no SIZE",
         flood,
         {{"FTPMaxDownloadSize", "1000000"}},
         "Connect FAILED SE3DAT.ZIP is larger than 1000000 bytes (FTPMaxDownloadSize)"},
        {"endless listing",
         floodList,
         {},
         "Connect FAILED The server's listing is longer than 65536 bytes"},
        {"over-long listing line",
         longLine,
         {},
         "Connect FAILED The server's listing has a line longer than 1024 bytes"},
        {"a byte every quarter second",
         drip,
         {{"FTPUpdateTimeout", "3000"}, {"FTPReadTimeout", "2000"}},
         "Connect FAILED Update timed out: it took longer than 3000 ms (FTPUpdateTimeout)"},
        {"stalled download",
         stall,
         {{"FTPReadTimeout", "1000"}},
         "Connect FAILED Connection timed out: no answer from the server within 1000 ms "
         "(FTPReadTimeout)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDataFolder();
        StartServer(c.server);
        // A line that no server sends marks the published archive as newer than the installed one,
        // so a run goes on past the listing.
        SetNetwork("FTPLastSE3", kOldLine);
        for (const auto& [name, value] : c.settings) SetNetwork(name, value);

        const UpdateRecord run = Run();
        // The server is stopped before the checks, so it is down before the next case starts its
        // own.
        m_server->Stop();
        EXPECT_EQ(run.outcome, UpdateOutcome::Failed);
        EXPECT_EQ(run.FailureLine(), c.failure) << testing::PrintToString(run.log);
        EXPECT_FALSE(run.Logged("Decompressing new data"));
        EXPECT_EQ(run.log.back(), "Done");
        ExpectOldCatalogueIntact();
        EXPECT_FALSE(fs::exists(m_data / "SE3DAT.ZIP")) << "the partial download stayed";
        EXPECT_EQ(Network("FTPLastSE3"), kOldLine);

        // Put back the bounds that a case may have lowered, so a limit set for one case does not
        // carry into the next.
        SetNetwork("FTPMaxDownloadSize", "67108864");
        SetNetwork("FTPUpdateTimeout", "300000");
        SetNetwork("FTPReadTimeout", "10000");
    }
}

// The stored line must not keep the listing's three trailing spaces, and the second run must then
// match it and report Current with exactly the no-news log.
TEST_F(UpdateTest, ListingLineIsKeptTrimmedSoTheNextRunFindsItCurrent) {
    FtpServerOptions options;
    options.listSuffix = "   ";
    StartServer(options);
    EXPECT_EQ(Run().outcome, UpdateOutcome::Replaced);
    const std::string line = Network("FTPLastSE3");
    EXPECT_TRUE(line.ends_with(" SE3DAT.ZIP")) << "[" << line << "]";

    const UpdateRecord again = Run();
    EXPECT_EQ(again.outcome, UpdateOutcome::Current);
    EXPECT_EQ(again.log, kCurrentLog);
}

TEST_F(UpdateTest, MissingBoundsTakeTheirDefaultsAndMalformedOnesStopTheRun) {
    // A settings file from before the bounds existed still updates.
    for (const char* name : {"FTPMaxDownloadSize", "FTPUpdateTimeout"}) SetNetwork(name, "");
    StartServer();
    EXPECT_EQ(Run().outcome, UpdateOutcome::Replaced);

    // A bound that is not a plain number must throw ConversionError out of Run rather than give a
    // Failed outcome.
    SetNetwork("FTPUpdateTimeout", "5 minutes");
    EXPECT_THROW(Run(), ConversionError);
}

}  // namespace
}  // namespace ks::test
