/*
 * Tests the tracking database: opening a file upgrades an old schema while keeping its rows, and
 * unusable files are refused without being changed. Other tests check which outcomes keep a rank
 * and how the per-item summary picks its reads, that merging a shard twice adds nothing the second
 * time, and how ISO times are parsed and formatted. Each test builds its files in a fresh TempDir,
 * and the Check helper builds the one kind of record that every test writes.
 */
#include "tracking/tracking_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/temp_dir.h"
#include "tracking/history_merge.h"
#include "tracking/iso_time.h"
#include "tracking/tracking_schema.h"

namespace ks {
namespace {

using test::TempDir;

// Builds a check for the one fixed term, site and engine, so that History filters on that term and
// site match every record made here.
CheckRecord Check(int64_t run, std::time_t time, Outcome outcome, int32_t rank) {
    CheckRecord check;
    check.run = run;
    check.time = time;
    check.term = "red fox";
    check.site = "fox.test";
    check.engine = "Local";
    check.outcome = outcome;
    check.rank = rank;
    // Derives the result page from the rank, ten results to a page: rank 12 gives (11)/10+1 = 2,
    // rank 10 gives page 1, and rank 0 (not found) gives page 0.
    check.page = rank ? (rank - 1) / 10 + 1 : 0;
    check.url = "http://www.fox.test/page";
    check.request = "http://127.0.0.1/Local?q=red+fox";
    return check;
}

TEST(TrackingDb, MigratesAFirstVersionFileKeepingItsHistory) {
    TempDir dir;
    {
        // The inner scope closes this connection before TrackingDb opens the same file.
        SqliteDb db(dir / "old.db", SqliteDb::Mode::Create, "old");
        // Builds only the first schema version, so the later open has to migrate it.
        MigrateTrackingSchema(db, 1);
        // Raw inserts in the first version's column layout, so the rows go in without the newer
        // tables or columns.
        db.Execute(
            "INSERT INTO items VALUES (1, 'red fox', 'fox.test', 'Local', 100, 0, 1000);"
            "INSERT INTO runs (id, uid, started, ended, ending) VALUES (1, 'u1', 1000, 1010, "
            "'done');"
            "INSERT INTO checks (run, time, term, site, engine, outcome, rank, page) VALUES "
            "(1, 1005, 'red fox', 'fox.test', 'Local', 'found', 4, 1);");
    }
    // MustExist opens the old file, and the assertions below show it was upgraded to the current
    // schema version.
    TrackingDb db(dir / "old.db", TrackingDb::Opening::MustExist);
    SqliteStatement version(db.Connection(), "PRAGMA user_version");
    version.Step();
    EXPECT_EQ(version.ColumnInteger(0), kTrackingSchemaVersion);
    const std::vector<CheckRecord> history = db.History({});
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].rank, 4);
    // Runs from the first version had no shard column, so after the upgrade their shard reads as
    // empty.
    EXPECT_EQ(db.Runs(5).at(0).shard, "");
    EXPECT_EQ(db.Runs(5).at(0).counts.at(Outcome::Found), 1);
    // The newer version's table is there and takes pages.
    CheckRecord check = Check(db.BeginRun(2000, ""), 2000, Outcome::NotFound, 0);
    // One fetched page with one result and its HTML; the count below shows that the archive table
    // added by the migration stores it.
    db.RecordCheck(check, {{1, "http://x/", "ok", {{1, "http://a.test/", "A"}}, "<html>page"}});
    SqliteStatement archived(db.Connection(), "SELECT count(*) FROM archive");
    archived.Step();
    EXPECT_EQ(archived.ColumnInteger(0), 1);
    // The newest version's index for the list's best and worst ranks is there too.
    SqliteStatement index(db.Connection(),
                          "SELECT count(*) FROM sqlite_master WHERE name = 'checks_by_rank'");
    index.Step();
    EXPECT_EQ(index.ColumnInteger(0), 1);
}

TEST(TrackingDb, RefusesForeignDamagedOrMissingFilesLeavingThemAsTheyWere) {
    TempDir dir;
    // Three kinds of unusable file: plain text, a SQLite file with some other schema, and a
    // tracking file that claims a schema version newer than this build knows.
    test::WriteFile(dir / "text.db", "this is not a database, only some text of a fair length");
    {
        SqliteDb other(dir / "other.db", SqliteDb::Mode::Create, "other");
        other.Execute("CREATE TABLE notes (x); INSERT INTO notes VALUES (1)");
    }
    {
        TrackingDb fresh(dir / "newer.db", TrackingDb::Opening::CreateWhenMissing);
        // Sets user_version to 99, above this build's schema version, so the file claims to come
        // from a newer program.
        fresh.Connection().Execute("PRAGMA journal_mode = DELETE; PRAGMA user_version = 99");
    }
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"text.db", "not a database"},
                 {"other.db", "is not a tracking database"},
                 {"newer.db", "newer Kestrel Scout"}};
    for (const auto& c : cases) {
        const std::filesystem::path file = dir / c.name;
        // Reads the bytes before each open attempt, so the check after the catch shows that a
        // refused open wrote nothing.
        const std::string before = test::ReadFile(file);
        try {
            TrackingDb db(file, TrackingDb::Opening::MustExist);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const SqliteError& e) {
            // The error message has to name both the file path and the reason.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::ReadFile(file), before) << c.name;
    }
    EXPECT_THROW(TrackingDb(dir / "absent.db", TrackingDb::Opening::MustExist), SqliteError);
    // MustExist must not create a missing file, even while it throws.
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.db"));
}

TEST(TrackingDb, OnlyFoundChecksCarryARankAndTheSummaryKnowsReadFromUnread) {
    TempDir dir;
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    const TrackItem item{"red fox", "fox.test", "Local", 100, false, 1000};
    // The same item added twice counts once: AddItems reports one new item.
    EXPECT_EQ(db.AddItems({item, item}), 1);
    // Four runs at times 1000, 1100, 1200 and 1300, each with one check made one second after its
    // run starts.
    const Outcome outcomes[] = {Outcome::Found, Outcome::Blocked, Outcome::Found, Outcome::Failed};
    const int32_t ranks[] = {7, 3, 2, 9};
    for (int i = 0; i < 4; ++i) {
        const int64_t run = db.BeginRun(1000 + i * 100, "");
        CheckRecord check = Check(run, 1000 + i * 100 + 1, outcomes[i], ranks[i]);
        db.RecordCheck(check, {});
        db.EndRun(run, 1000 + i * 100 + 2, "done");
    }
    const std::vector<CheckRecord> history = db.History({"red fox", "fox.test", "", 0});
    ASSERT_EQ(history.size(), 4u);
    // Only Found checks keep their rank; the Blocked rank 3 and the Failed rank 9 come back as 0.
    const int32_t expectedRanks[] = {7, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(history[i].outcome, outcomes[i]);
        EXPECT_EQ(history[i].rank, expectedRanks[i]) << i;
        if (history[i].outcome != Outcome::Found) {
            EXPECT_EQ(history[i].url, "");
        }
    }
    const ItemSummary summary = db.Summary(item);
    // The last check is the Failed fourth one, but the two read fields skip checks that found no
    // rank: the last read is rank 2 and the one before it is rank 7. Best and worst are taken over
    // those two.
    EXPECT_EQ(summary.last->outcome, Outcome::Failed);
    EXPECT_EQ(summary.lastRead->rank, 2);
    EXPECT_EQ(summary.previousRead->rank, 7);
    EXPECT_EQ(summary.best, 2);
    EXPECT_EQ(summary.worst, 7);
    // A time of 1200 keeps only the checks at 1201 and 1301, so two records come back.
    EXPECT_EQ(db.History({"", "", "", 1200}).size(), 2u);
    EXPECT_EQ(db.RemoveItems("red fox", "fox.test", {}), 1);
    // Removing the item leaves its recorded history in place.
    EXPECT_EQ(db.History({}).size(), 4u);
}

TEST(TrackingDb, MergingAShardTwiceAddsNothingTheSecondTime) {
    TempDir dir;
    {
        TrackingDb shard(dir / "shard.db", TrackingDb::Opening::CreateWhenMissing);
        // The shard label "1/2" is stored with the run and survives the merge.
        const int64_t run = shard.BeginRun(5000, "1/2");
        CheckRecord check = Check(run, 5001, Outcome::Found, 12);
        shard.RecordCheck(check, {{2,
                                   "http://x/?first=11",
                                   "ok",
                                   {{11, "http://a.test/", "A"}, {12, "http://www.fox.test/", "F"}},
                                   "<html>second page</html>"}});
        shard.EndRun(run, 5002, "done");
    }
    TrackingDb target(dir / "all.db", TrackingDb::Opening::CreateWhenMissing);
    // The first merge copies one run and one check. The second finds both already present and adds
    // none.
    const MergeCount first = MergeHistory(target, dir / "shard.db");
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(first.checks, 1);
    const MergeCount second = MergeHistory(target, dir / "shard.db");
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(second.checks, 0);
    for (const char* table : {"runs", "checks", "pages", "results", "archive"}) {
        SqliteStatement count(target.Connection(), std::string("SELECT count(*) FROM ") + table);
        count.Step();
        // Each table holds exactly one row, except results: the single page carried two results.
        EXPECT_EQ(count.ColumnInteger(0), std::string(table) == "results" ? 2 : 1) << table;
    }
    EXPECT_EQ(target.History({}).at(0).rank, 12);
    EXPECT_EQ(target.Runs(1).at(0).shard, "1/2");
}

TEST(IsoTime, ReadsDatesAndTimesAndRefusesTheRest) {
    // Each case pairs a text with the epoch seconds it must parse to, or nullopt when it must be
    // refused. The date-only case is midnight: the full time is 19878 seconds (5 h 31 min 18 s)
    // later, and dropping the seconds gives 18 seconds less. An out-of-range month, plain words
    // and an hour without minutes are all refused.
    EXPECT_EQ(FormatIsoTime(0), "1970-01-01T00:00:00Z");
    const struct {
        const char* text;
        std::optional<std::time_t> time;
    } cases[] = {{"2026-12-13", 1797120000},       {"2026-12-13T05:31:18Z", 1797139878},
                 {"2026-12-13T05:31", 1797139860}, {"2026-13-01", std::nullopt},
                 {"yesterday", std::nullopt},      {"2026-12-13T05", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseIsoTime(c.text), c.time) << c.text;
}

}  // namespace
}  // namespace ks
