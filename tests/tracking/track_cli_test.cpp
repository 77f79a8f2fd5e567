#include <gtest/gtest.h>

#include "fake_hosts.h"
#include "platform/app_paths.h"
#include "scripts/catalogue.h"
#include "support/local_engine.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "tracking/run_lock.h"

namespace ks {
namespace {

using test::RunProcess;
using test::TempDir;

// The command line on a catalogue of local engines, with its own settings and data folder.
class TrackCli : public ::testing::Test {
protected:
    TrackCli() {
        // Members are built in declaration order, so dir, db and both hosts already exist here,
        // and the hosts' URLs can go into the catalogue.
        std::filesystem::copy_file(ShippedSettingsFile(), dir / "settings.ini");
        EngineRecord moving, refusing;
        moving.script = test::LocalEngine(one.Server(), "Moving");
        refusing.script = test::LocalEngine(two.Server(), "Refusing");
        WriteCatalogue(dir / "SE3.DAT", {moving, refusing});
    }

    test::ProcessResult Cli(std::vector<std::string> args) {
        const std::vector<std::string> common = {"--settings",  (dir / "settings.ini").string(),
                                                 "--catalogue", (dir / "SE3.DAT").string(),
                                                 "--db",        db.string()};
        // The shared options go after the command's own, so each test only writes the part it
        // varies.
        args.insert(args.end(), common.begin(), common.end());
        return RunProcess(KS_CLI, args,
                          {{"HOME", dir.Path().string()},
                           {"XDG_CONFIG_HOME", (dir / "config").string()},
                           {"XDG_DATA_HOME", (dir / "data").string()}});
    }

    TempDir dir;
    std::filesystem::path db = dir / "TRACKING.DB";
    test::FakeHost one{"127.0.0.1"}, two{"127.0.0.2"};
};

TEST_F(TrackCli, AddRunAndHistoryGiveRanksAndNeverARankForABlockedCheck) {
    // Names in any letter case; the list keeps the catalogue's spelling.
    auto add = Cli({"track", "add", "--term", "red fox", "--site", "fox.test", "--engine", "Moving",
                    "--engine", "refusing", "--depth", "20"});
    // "refusing" is given in lower case, yet the item is stored under the catalogue's "Refusing".
    ASSERT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(add.out, "added 2, updated 0\n");
    auto first = Cli({"track", "run"});
    // Refusing answers 429 on every run, so each run records a blocked check and exits with 3.
    EXPECT_EQ(first.exitCode, 3) << first.err;
    EXPECT_NE(first.err.find("Refusing: red fox / fox.test: blocked"), std::string::npos)
        << first.err;
    // The second run is Moving's later run, so its hit moves to rank 15 on page 2.
    EXPECT_EQ(Cli({"track", "run"}).exitCode, 3);

    auto json = Cli({"history", "--engine", "Moving", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("[\n{\"time\": \"", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"outcome\": \"found\", \"rank\": 3, \"page\": 1, \"url\": "
                            "\"http://www.fox.test/page\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"rank\": 15, \"page\": 2"), std::string::npos) << json.out;
    auto blocked = Cli({"history", "--engine", "Refusing", "--format", "json"});
    // A blocked check has no rank, page or URL, so JSON shows null for each.
    EXPECT_NE(blocked.out.find("\"outcome\": \"blocked\", \"rank\": null, \"page\": null, "
                               "\"url\": null"),
              std::string::npos)
        << blocked.out;
    // A blocked check is never written down as not-found.
    EXPECT_EQ(blocked.out.find("not-found"), std::string::npos);

    auto runs = Cli({"track", "runs"});
    EXPECT_EQ(runs.exitCode, 0) << runs.err;
    EXPECT_NE(runs.out.find("\tdone\t\t1\t0\t1\t0\t0\t0\t0\n"), std::string::npos) << runs.out;
    auto list = Cli({"track", "list", "--format", "json"});
    EXPECT_NE(list.out.find("\"engine\": \"Moving\", \"depth\": 20, \"strict\": \"no\""),
              std::string::npos)
        << list.out;
    // After the two runs, the list holds the latest rank 15, the previous 3, and the best and
    // worst of the two.
    EXPECT_NE(list.out.find("\"rank\": 15, \"previous_rank\": 3, \"best\": 3, \"worst\": 15"),
              std::string::npos)
        << list.out;
}

TEST_F(TrackCli, BadInputChangesNothing) {
    // The file begins the way an SQLite file does, but it is not a database.
    test::WriteFile(dir / "damaged.db", "SQLite format 3\0 but then nothing of the kind follows");
    const std::string damagedBefore = test::ReadFile(dir / "damaged.db");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"track", "add", "--term", "t", "--site", "s", "--engine", "Moving", "--engine",
          "Nowhere"},
         2,
         "no engine 'Nowhere'"},
        {{"track", "add", "--site", "s", "--engine", "Moving"}, 2, "track add needs --term"},
        {{"track", "run"}, 1, "TRACKING.DB' does not exist"},
        {{"history", "--since", "last week"}, 2, "--since takes a date"},
        {{"track", "fly"}, 2, "unknown track command 'fly'"},
        {{"track", "run", "--shard", "3/2"}, 2, "--shard takes K/N"},
        {{"history", "--format", "xml"}, 2, "--format takes tsv, csv or json"},
        // No half a table on stdout before the error: a script reading it sees nothing.
        {{"history", "--format", "json"}, 1, "TRACKING.DB' does not exist"},
        {{"track", "list"}, 1, "TRACKING.DB' does not exist"},
    };
    // Each bad input must give its exit code and message, print nothing to stdout and never create
    // the database file.
    for (const Case& c : cases) {
        auto result = Cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_FALSE(std::filesystem::exists(db)) << c.message;
    }
    // A damaged file is named and left byte for byte as it was.
    db = dir / "damaged.db";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"history"},
          {"track", "run"},
          {"track", "list"},
          {"track", "add", "--term", "t", "--site", "s", "--engine", "Moving"}}) {
        auto result = Cli(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_NE(result.err.find("damaged.db"), std::string::npos) << result.err;
        // Every command, including add, leaves the damaged file byte for byte as it was.
        EXPECT_EQ(test::ReadFile(dir / "damaged.db"), damagedBefore);
    }
}

TEST_F(TrackCli, ScheduleWithoutSystemdPrintsTheCrontabLineAndWritesNothing) {
    // RunProcess is called directly instead of Cli, with XDG_RUNTIME_DIR inside the temp folder.
    // The program then prints a crontab line to stdout and hints at crontab -e on stderr.
    auto scheduled = RunProcess(KS_CLI, {"track", "schedule", "--every", "6h", "--db", db.string()},
                                {{"HOME", dir.Path().string()},
                                 {"XDG_CONFIG_HOME", (dir / "config").string()},
                                 {"XDG_RUNTIME_DIR", (dir / "runtime").string()}});
    EXPECT_EQ(scheduled.exitCode, 0) << scheduled.err;
    EXPECT_EQ(scheduled.out.rfind("0 */6 * * * '", 0), 0u) << scheduled.out;
    EXPECT_NE(scheduled.out.find("' 'track' 'run' '--db' '" + db.string() + "'\n"),
              std::string::npos)
        << scheduled.out;
    EXPECT_NE(scheduled.err.find("crontab -e"), std::string::npos);
    // No systemd unit files are written under the config folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "config" / "systemd"));
    auto bad = Cli({"track", "schedule", "--every", "soon"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--every takes a time"), std::string::npos) << bad.err;
}

TEST_F(TrackCli, ASecondRunAtOnceIsRefusedWithAMessage) {
    ASSERT_EQ(
        Cli({"track", "add", "--term", "ash", "--site", "fox.test", "--engine", "Moving"}).exitCode,
        0);
    // This process holds the lock on the database path, so the child's run is refused before it
    // sends any request.
    RunLock running(db);
    auto second = Cli({"track", "run"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("Another track run is using"), std::string::npos) << second.err;
    EXPECT_TRUE(one.Requests().empty());
}

}  // namespace
}  // namespace ks
