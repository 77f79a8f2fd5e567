/*
 * Tests RunTracking against fake hosts. It covers the outcome of each item, storage of pages and
 * results, rescans and suspensions, the only-failed option, one request per host at a time, shards
 * merged back, stopping, locking and a disk that fills mid-run. The fixture writes a catalogue of
 * named engines and adds fox.test items at depth 20. Each run uses a client that never retries, a
 * sleep that returns at once and an observer wired to the fixture's stop flag, which RunTracking
 * also reads.
 */
#include "tracking/track_run.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "fake_hosts.h"
#include "search/http_client.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "tracking/history_merge.h"
#include "tracking/rescan.h"
#include "tracking/run_lock.h"

namespace ks {
namespace {

using test::FakeHost;
using test::TempDir;

// Stops the run after `after` checks have been recorded; counts what it was told.
struct Recorder : TrackObserver {
    void RunStarted(size_t checks, size_t hostCount) override {
        total = checks;
        hosts = hostCount;
    }
    void CheckRecorded(const CheckRecord&, size_t done, size_t) override {
        // A stopAfter of zero never stops the run. Otherwise the shared flag is set once `done`
        // reaches it, and the run sees that flag.
        if (stopAfter && done >= stopAfter) *stop = true;
        if (onCheck) onCheck(done);
    }
    size_t total = 0, hosts = 0, stopAfter = 0;
    std::atomic<bool>* stop = nullptr;
    std::function<void(size_t)> onCheck;
};

class TrackRunTest : public ::testing::Test {
protected:
    // A catalogue of `engines`, each as (name, host).
    void Catalogue(const std::vector<std::pair<std::string, FakeHost*>>& engines) {
        std::vector<EngineRecord> records;
        for (const auto& [name, host] : engines) {
            EngineRecord record;
            record.script = test::LocalEngine(host->Server(), name);
            records.push_back(record);
        }
        WriteCatalogue(dir / "SE3.DAT", records);
    }

    void Add(TrackingDb& db, const std::string& term, const std::vector<std::string>& engines) {
        std::vector<TrackItem> items;
        for (const std::string& engine : engines) items.push_back({term, "fox.test", engine, 20});
        db.AddItems(items);
    }

    RunRecord Run(TrackingDb& db, TrackRunOptions options = {}, Recorder* seen = nullptr) {
        TrackServices services;
        const std::filesystem::path file = dir / "SE3.DAT";
        // The path is captured by value, and the catalogue file is opened again on each call.
        services.openCatalogue = [file] { return std::make_unique<ks::Catalogue>(file); };
        services.makeClient = [](int32_t& retryLimit) -> std::unique_ptr<PageFetcher> {
            retryLimit = 0;
            return std::make_unique<HttpClient>(HttpClientConfig{});
        };
        services.suspensions = suspensions;
        services.sleep = [](int) {};
        Recorder fallback;
        // Without a caller's Recorder, a local one still carries the stop flag to the run.
        Recorder& observer = seen ? *seen : fallback;
        observer.stop = &stop;
        return RunTracking(db, options, services, observer, stop);
    }

    TempDir dir;
    std::atomic<bool> stop{false};
    std::optional<EngineSuspensions> suspensions;
};

TEST_F(TrackRunTest, TwoRunsGiveBothRanksAndARefusingEngineIsBlockedNeverARank) {
    FakeHost one("127.0.0.1"), two("127.0.0.2");
    Catalogue({{"Moving", &one}, {"Refusing", &two}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "red fox", {"Moving", "Refusing"});
    // On the first run Moving shows the site at rank 3. The second run below sees rank 15.
    EXPECT_EQ(Run(db).ending, "done");
    const RunRecord second = Run(db);
    EXPECT_EQ(second.counts.at(Outcome::Found), 1);
    EXPECT_EQ(second.counts.at(Outcome::Blocked), 1);

    const std::vector<CheckRecord> moving = db.History({"", "", "Moving", 0});
    ASSERT_EQ(moving.size(), 2u);
    EXPECT_EQ(std::tie(moving[0].outcome, moving[0].rank, moving[0].page),
              std::make_tuple(Outcome::Found, 3, 1));
    EXPECT_EQ(std::tie(moving[1].outcome, moving[1].rank, moving[1].page),
              std::make_tuple(Outcome::Found, 15, 2));
    EXPECT_EQ(moving[1].url, "http://www.fox.test/page");
    // The stored request is the page that held the hit, the one asked with first=11.
    EXPECT_EQ(moving[1].request, one.Server().Url("/Moving?q=red+fox&first=11"));

    const std::vector<CheckRecord> refusing = db.History({"", "", "Refusing", 0});
    ASSERT_EQ(refusing.size(), 2u);
    for (const CheckRecord& check : refusing) {
        EXPECT_EQ(check.outcome, Outcome::Blocked);
        EXPECT_EQ(check.rank, 0);
        EXPECT_EQ(check.url, "");
        EXPECT_NE(check.reason.find("429"), std::string::npos) << check.reason;
    }
    // Every page read is kept with its whole result list and archived.
    SqliteStatement pages(db.Connection(),
                          "SELECT count(*), (SELECT count(*) FROM results), (SELECT count(*) "
                          "FROM archive) FROM pages");
    pages.Step();
    // Refusing's 429 answers add no pages, so only Moving's pages are counted here.
    EXPECT_EQ(pages.ColumnInteger(0), 4);  // two pages to the depth of 20, on each run
    EXPECT_EQ(pages.ColumnInteger(1), 40);
    EXPECT_EQ(pages.ColumnInteger(2), 4);
}

TEST_F(TrackRunTest, RescanFillsTheHistoryOfASiteAddedLaterWithoutARequest) {
    FakeHost one("127.0.0.1"), two("127.0.0.2");
    Catalogue({{"Moving", &one}, {"Refusing", &two}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "red fox", {"Moving", "Refusing"});
    Run(db);
    Run(db);
    const size_t asked = one.Requests().size() + two.Requests().size();
    // These items come after both runs. The rescan reads the pages already stored instead of
    // asking the hosts.
    db.AddItems({{"red fox", "site5.test", "Moving", 20},
                 {"red fox", "absent.test", "Moving", 20},
                 {"red fox", "site5.test", "Refusing", 20}});
    const RescanCount shown = RescanSite(db, "site5.test");
    // site5.test is at rank 5 on both of Moving's stored first pages. Refusing stored no pages, so
    // its item is not counted.
    EXPECT_EQ(shown.found, 2);
    EXPECT_EQ(shown.notFound, 0);
    for (const CheckRecord& check : db.History({"", "site5.test", "", 0})) {
        EXPECT_EQ(check.engine, "Moving");
        EXPECT_EQ(std::tie(check.outcome, check.rank, check.page),
                  std::make_tuple(Outcome::Found, 5, 1));
        EXPECT_EQ(check.url, "http://site5.test/page");
    }
    const RescanCount absent = RescanSite(db, "absent.test");
    EXPECT_EQ(absent.found, 0);
    // Both stored runs are read for absent.test, and the site is on neither, so both count as not
    // found.
    EXPECT_EQ(absent.notFound, 2);
    EXPECT_EQ(RescanSite(db, "site5.test").found, 0);  // nothing twice
    EXPECT_EQ(one.Requests().size() + two.Requests().size(), asked);
}

TEST_F(TrackRunTest, ABlockedEngineIsSuspendedForTheNextRunWithoutARequest) {
    FakeHost host;
    Catalogue({{"Refusing", &host}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "red fox", {"Refusing"});
    // The suspensions are kept in BLOCKED.INI. After the 429 in the first run, the second run
    // records Suspended without asking the host.
    suspensions.emplace(dir / "BLOCKED.INI", 60);
    Run(db);
    Run(db);
    const std::vector<CheckRecord> history = db.History({});
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].outcome, Outcome::Blocked);
    EXPECT_EQ(history[1].outcome, Outcome::Suspended);
    EXPECT_EQ(host.Requests().size(), 1u);
}

TEST_F(TrackRunTest, OnlyFailedAsksTheUnreadAndTheNeverCheckedItemsOnly) {
    FakeHost one("127.0.0.1"), two("127.0.0.2");
    Catalogue({{"Steady", &one}, {"Refusing", &two}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "red fox", {"Steady", "Refusing"});
    Run(db);
    Add(db, "grey wolf", {"Steady"});
    const size_t before = one.Requests().size();
    TrackRunOptions options;
    // Red fox on Steady was found, so only-failed skips it. The blocked Refusing item and the
    // never-checked grey wolf are asked again.
    options.onlyFailed = true;
    const RunRecord run = Run(db, options);
    EXPECT_EQ(run.counts.at(Outcome::Found), 1);
    EXPECT_EQ(run.counts.at(Outcome::Blocked), 1);
    const std::vector<std::string> asked = one.Requests();
    ASSERT_EQ(asked.size(), before + 2);
    EXPECT_EQ(asked[before], "Steady grey wolf 1");
    EXPECT_EQ(asked[before + 1], "Steady grey wolf 11");
    // Refusing was asked once on each run.
    EXPECT_EQ(two.Requests().size(), 2u);
}

TEST_F(TrackRunTest, HostsRunInParallelButEachHostTakesOneRequestAtATime) {
    // Each host serves two engines, and both terms are added for all six, so each host has four
    // items.
    FakeHost hosts[] = {FakeHost("127.0.0.1"), FakeHost("127.0.0.2"), FakeHost("127.0.0.3")};
    std::vector<std::pair<std::string, FakeHost*>> engines;
    std::vector<std::string> names;
    for (int h = 0; h < 3; ++h) {
        for (const char* kind : {"MovingA", "MovingB"}) {
            names.push_back(std::string(kind) + std::to_string(h));
            engines.emplace_back(names.back(), &hosts[h]);
        }
    }
    Catalogue(engines);
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "red fox", names);
    Add(db, "grey wolf", names);
    Run(db);  // first run: rank 3, one page each
    Recorder seen;
    const RunRecord run = Run(db, {}, &seen);
    // The observer is told there are three hosts, one for each address.
    EXPECT_EQ(seen.hosts, 3u);
    EXPECT_EQ(run.counts.at(Outcome::Found), 12);
    for (FakeHost& host : hosts) {
        EXPECT_EQ(host.Requests().size(), 16u);  // 4 items, 2 pages each, 2 runs
        // Each request waits 20 ms on the host, so two at once would have raised the high-water
        // mark above one.
        EXPECT_EQ(host.MostInFlight(), 1);
    }
}

TEST_F(TrackRunTest, ShardsMergedEqualOneWholeRun) {
    FakeHost host;
    Catalogue({{"Steady", &host}, {"SteadyToo", &host}});
    {
        // The scope closes the list database before its file is copied.
        TrackingDb list(dir / "list.db", TrackingDb::Opening::CreateWhenMissing);
        for (const char* term : {"ash", "beech", "cedar", "damson", "elm", "fir"})
            Add(list, term, {"Steady", "SteadyToo"});
    }
    const auto copy = [&](const char* name) {
        std::filesystem::copy_file(dir / "list.db", dir / name);
        return dir / name;
    };
    // Every copy starts from the same list with no checks. whole gets one full run, and merged
    // collects the shards.
    TrackingDb whole(copy("whole.db"), TrackingDb::Opening::MustExist);
    Run(whole);
    TrackingDb merged(copy("merged.db"), TrackingDb::Opening::MustExist);
    size_t sharded = 0;
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "shard" + std::to_string(k) + ".db";
        {
            // The scope closes each shard before MergeHistory reads its file.
            TrackingDb shard(copy(name.c_str()), TrackingDb::Opening::MustExist);
            TrackRunOptions options;
            options.shardIndex = k;
            options.shardCount = 3;
            Run(shard, options);
            sharded += shard.History({}).size();
        }
        MergeHistory(merged, dir / name);
    }
    // Six terms on two engines give 12 items, and each is checked in exactly one shard.
    EXPECT_EQ(sharded, 12u);
    const auto outcomes = [](TrackingDb& db) {
        std::set<std::tuple<std::string, std::string, std::string, Outcome, int32_t>> set;
        for (const CheckRecord& c : db.History({}))
            set.emplace(c.term, c.site, c.engine, c.outcome, c.rank);
        return set;
    };
    EXPECT_EQ(outcomes(merged), outcomes(whole));
    EXPECT_EQ(outcomes(whole).size(), 12u);
    // The merged database holds one run from each merged shard.
    EXPECT_EQ(merged.Runs(10).size(), 3u);
}

TEST_F(TrackRunTest, AStoppedRunRecordsStoppedForEveryItemNotChecked) {
    FakeHost host;
    Catalogue({{"Steady", &host}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    for (const char* term : {"ash", "beech", "cedar"}) Add(db, term, {"Steady"});
    Recorder seen;
    // Stopping after the first recorded check leaves the other two items to be recorded as
    // Stopped.
    seen.stopAfter = 1;
    const RunRecord run = Run(db, {}, &seen);
    EXPECT_EQ(run.ending, "stopped");
    EXPECT_EQ(run.counts.at(Outcome::Found), 1);
    EXPECT_EQ(run.counts.at(Outcome::Stopped), 2);
    EXPECT_EQ(host.Requests().size(), 2u);  // the first item's two pages
    for (const CheckRecord& check : db.History({})) {
        if (check.outcome == Outcome::Stopped) {
            EXPECT_EQ(check.rank, 0);
        }
    }
}

TEST_F(TrackRunTest, ASecondRunOnTheSameDatabaseIsRefused) {
    FakeHost host;
    Catalogue({{"Steady", &host}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    Add(db, "ash", {"Steady"});
    // The lock is held on the database file, so RunTracking throws SqliteError before it starts a
    // run or sends a request.
    RunLock first(dir / "t.db");
    try {
        Run(db);
        FAIL() << "ran beside another run";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("Another track run"), std::string::npos);
    }
    EXPECT_TRUE(db.Runs(5).empty());
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(TrackRunTest, AFullDiskKeepsTheChecksWrittenAndEndsTheRunByTheError) {
    FakeHost host;
    Catalogue({{"Steady", &host}});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    for (const char* term : {"ash", "beech", "cedar", "damson", "elm", "fir"})
        Add(db, term, {"Steady"});
    Recorder seen;
    size_t recorded = 0;
    seen.onCheck = [&](size_t done) {
        recorded = done;
        // The file may not grow past its size now: the next check finds the disk full.
        if (done == 1) db.Connection().Execute("PRAGMA max_page_count = 1");
    };
    TrackRunOptions options;
    // With one job, checks are written one after another, so the limit set after the first applies
    // to the ones that follow.
    options.jobs = 1;
    EXPECT_THROW(Run(db, options, &seen), SqliteError);
    // The limit is lifted again before the runs and history are read back.
    db.Connection().Execute("PRAGMA max_page_count = 1000000");
    const std::vector<RunRecord> runs = db.Runs(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].ending.rfind("error: ", 0), 0u) << runs[0].ending;
    EXPECT_NE(runs[0].ending.find("full"), std::string::npos) << runs[0].ending;
    // The history holds exactly the checks the observer saw, and fewer than all six.
    EXPECT_EQ(db.History({}).size(), recorded);
    EXPECT_LT(recorded, 6u);
}

}  // namespace
}  // namespace ks
