/*
 * Tests two features of the tracking database: RecutArchive, which rereads stored pages with a
 * catalogue's current scripts, and FindAlerts, which derives alerts from recorded checks. The
 * recut test first runs tracking with a Shifting script that still expects the old item marker, so
 * its check is stored as LayoutChanged. It then rewrites the catalogue and recuts without another
 * request. The alerts test writes checks straight into the database, one run per step, and
 * compares the alert kinds raised for each term.
 */
#include <gtest/gtest.h>

#include <set>

#include "fake_hosts.h"
#include "search/http_client.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "tracking/alerts.h"
#include "tracking/recut.h"
#include "tracking/track_run.h"

namespace ks {
namespace {

using test::FakeHost;
using test::TempDir;

// Both start markers become `marker`. The Shifting host's items begin with <li class="hit">, so
// only that marker lets the script read them.
EngineRecord ShiftingEngine(FakeHost& host, const char* marker) {
    EngineRecord record;
    record.script = test::LocalEngine(host.Server(), "Shifting");
    record.script.AIncStart = record.script.BIncStart = marker;
    return record;
}

TEST(Recut, AFixedScriptCorrectsLayoutChangedChecksWithoutARequest) {
    TempDir dir;
    FakeHost host;
    EngineRecord refusing;
    refusing.script = test::LocalEngine(host.Server(), "Refusing");
    WriteCatalogue(dir / "SE3.DAT", {ShiftingEngine(host, "<li class=\"res\">"), refusing});
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    db.AddItems({{"red fox", "fox.test", "Shifting", 10}, {"red fox", "fox.test", "Refusing", 10}});
    TrackServices services;
    services.openCatalogue = [&] { return std::make_unique<Catalogue>(dir / "SE3.DAT"); };
    // A retry limit of zero means a failed request is not asked again.
    services.makeClient = [](int32_t& retryLimit) -> std::unique_ptr<PageFetcher> {
        retryLimit = 0;
        return std::make_unique<HttpClient>(HttpClientConfig{});
    };
    // The sleep does nothing, so waits inside the run cost the test no time.
    services.sleep = [](int) {};
    TrackObserver quiet;
    std::atomic<bool> stop{false};
    RunTracking(db, {}, services, quiet, stop);
    ASSERT_EQ(db.History({"", "", "Shifting", 0}).at(0).outcome, Outcome::LayoutChanged);
    // This request count is the baseline. Neither recut below may add to it.
    const size_t asked = host.Requests().size();

    // Still the old script: nothing it can read, so nothing changes.
    {
        Catalogue old(dir / "SE3.DAT");
        // Only one check is counted, and the old script still reads nothing from its page, so the
        // stored outcome stays as it was.
        const RecutCount unchanged = RecutArchive(db, old, "", 0);
        EXPECT_EQ(unchanged.checks, 1);
        EXPECT_EQ(unchanged.unreadable, 1);
        EXPECT_EQ(db.History({"", "", "Shifting", 0}).at(0).outcome, Outcome::LayoutChanged);
    }
    // The catalogue file is rewritten in place. A Catalogue opened after this sees the new marker.
    WriteCatalogue(dir / "SE3.DAT", {ShiftingEngine(host, "<li class=\"hit\">"), refusing});
    Catalogue fixed(dir / "SE3.DAT");
    // The same stored page is read again, now with the fixed script, and its check becomes Found.
    const RecutCount count = RecutArchive(db, fixed, "", 0);
    EXPECT_EQ(count.changed, 1);
    EXPECT_EQ(count.unreadable, 0);
    const CheckRecord check = db.History({"", "", "Shifting", 0}).at(0);
    EXPECT_EQ(check.outcome, Outcome::Found);
    EXPECT_EQ(check.rank, 3);
    EXPECT_EQ(check.url, "http://www.fox.test/page");
    EXPECT_EQ(db.History({"", "", "Refusing", 0}).at(0).outcome, Outcome::Blocked);
    // The recut found rank 3 and the URL from the stored page alone, with no request to the host.
    EXPECT_EQ(host.Requests().size(), asked);
    SqliteStatement results(db.Connection(), "SELECT count(*) FROM results");
    results.Step();
    // The one stored Shifting page leaves ten result rows. Refusing's 429 answers add none.
    EXPECT_EQ(results.ColumnInteger(0), 10);
}

TEST(Alerts, ComeFromTheLastTwoReadChecksOrFromRunsOfUnreadOnes) {
    TempDir dir;
    TrackingDb db(dir / "t.db", TrackingDb::Opening::CreateWhenMissing);
    struct Step {
        Outcome outcome;
        int32_t rank;
        const char* url;
    };
    // Every step has the same URL except found3b, so only the "new-address" case changes address.
    const Step found7{Outcome::Found, 7, "http://fox.test/a"};
    const Step found3{Outcome::Found, 3, "http://fox.test/a"};
    const Step found5{Outcome::Found, 5, "http://fox.test/a"};
    const Step found12{Outcome::Found, 12, "http://fox.test/a"};
    const Step found3b{Outcome::Found, 3, "http://fox.test/b"};
    const Step blocked{Outcome::Blocked, 0, ""};
    const Step missing{Outcome::NotFound, 0, ""};
    const struct {
        const char* term;
        std::vector<Step> steps;
        std::set<std::string> kinds;
    } cases[] = {
        {"moved", {found7, found3}, {"moved"}},
        {"same-rank-around-a-block", {found5, blocked, found5}, {}},
        {"into-top", {found12, found3}, {"moved", "entered-top-10"}},
        {"dropped", {found3, missing}, {"left-depth", "left-top-10"}},
        {"unread", {found3, blocked, blocked, blocked}, {"not-read"}},
        {"new-address", {found3, found3b}, {"url-changed"}},
        {"small-move", {found5, found7}, {}},
    };
    std::vector<TrackItem> items;
    for (const auto& c : cases) items.push_back({c.term, "fox.test", "Local", 100});
    db.AddItems(items);
    // Four runs at times 1000, 1100, 1200 and 1300. A case with fewer steps has no check in the
    // later runs.
    for (size_t r = 0; r < 4; ++r) {
        const int64_t run = db.BeginRun(1000 + r * 100, "");
        for (const auto& c : cases) {
            if (r >= c.steps.size()) continue;
            CheckRecord check;
            check.run = run;
            check.time = 1000 + r * 100;
            check.term = c.term;
            check.site = "fox.test";
            check.engine = "Local";
            check.outcome = c.steps[r].outcome;
            check.rank = c.steps[r].rank;
            check.page = 1;
            check.url = c.steps[r].url;
            db.RecordCheck(check, {});
        }
    }
    std::map<std::string, std::set<std::string>> raised;
    // Per the test's name, alerts come from a term's last two read checks. For example, 7 to 3 is
    // a move, 5 to 7 is not, and 12 to 3 also enters the top ten. Blocked checks are skipped, so
    // 5, blocked, 5 raises nothing. Three unread checks after a found one raise "not-read", with
    // the last rank read as `before`.
    for (const Alert& alert : FindAlerts(db, {3, 3}, 0)) {
        raised[alert.term].insert(alert.kind);
        if (alert.kind == "not-read") {
            EXPECT_EQ(alert.unread, 3);
            EXPECT_EQ(alert.before, 3);
            EXPECT_EQ(alert.after, std::nullopt);
        }
        if (alert.kind == "moved" && alert.term == std::string("moved")) {
            EXPECT_EQ(alert.before, 7);
            EXPECT_EQ(alert.after, 3);
        }
    }
    // A term that should raise nothing must also have an empty set here.
    for (const auto& c : cases) EXPECT_EQ(raised[c.term], c.kinds) << c.term;
    // Only alerts raised by checks from `since` on.
    EXPECT_TRUE(FindAlerts(db, {3, 3}, 1400).empty());
}

}  // namespace
}  // namespace ks
