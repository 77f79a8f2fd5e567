// Tracking's goals: a run over hosts in parallel against the slowest single engine; history
// and alerts on a million checks, and the bytes a check costs; a recut of 1,000 archived
// pages against the page chain's own time for them.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "result_list_engine.h"
#include "search/http_client.h"
#include "search/match.h"
#include "search/saved_page.h"
#include "tracking/alerts.h"
#include "tracking/recut.h"
#include "tracking/track_run.h"

namespace {

namespace fs = std::filesystem;

std::string ResultPage(int first) {
    std::string page = "<html><head><title>results</title></head><body><ol>";
    for (int n = first; n < first + 10; ++n) {
        page += "<li class=\"res\"><a href=\"http://site" + std::to_string(n) +
                ".example/page\">Result " + std::to_string(n) + "</a><p>" + std::string(400, 's') +
                "</p></li>";
    }
    return page + "</ol></body></html>";
}

// One engine's host: ten results a page on every loopback address it is given.
struct Host {
    // The handler answers /e with the page that starts at the "first" query value, which defaults
    // to 1. stoi throws on a value that is not a number.
    explicit Host(const std::string& address) : address(address) {
        server.Get(R"(/e)", [](const httplib::Request& request, httplib::Response& response) {
            const int first =
                request.has_param("first") ? std::stoi(request.get_param_value("first")) : 1;
            response.set_content(ResultPage(first), "text/html");
        });
        // A free port is picked on the given address and kept for Base().
        port = server.bind_to_any_port(address);
        // The thread captures this, so a Host must not move; the benchmark keeps hosts through
        // unique_ptr for that reason. The loop below waits for is_running so the first request
        // does not race the listener.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop comes before join; otherwise listen_after_bind never returns and join blocks.
    ~Host() {
        server.stop();
        thread.join();
    }
    std::string Base() const { return "http://" + address + ":" + std::to_string(port); }
    std::string address;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Both Delay and Delay2 get the same value; 1000 gives the 1 s per request described for the
// six-host run.
ks::EngineRecord Engine(const std::string& name, const Host& host, int delayMs) {
    ks::EngineRecord record;
    record.script = ks::bench::ResultListEngine(name, host.Base() + "/e?q=");
    record.script.Delay = record.script.Delay2 = delayMs;
    return record;
}

struct Scratch {
    // The name carries the pid so that concurrent bench processes use separate folders. Whatever a
    // crashed earlier run left is removed first, and the destructor removes the folder again.
    Scratch() : dir(fs::temp_directory_path() / ("ks-track-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    fs::path dir;
};

// openCatalogue captures the path by value and opens a new Catalogue on each call. makeClient
// writes 0 into the caller's retry limit and returns an HttpClient with the default configuration.
ks::TrackServices Services(const fs::path& catalogue) {
    ks::TrackServices services;
    services.openCatalogue = [catalogue] { return std::make_unique<ks::Catalogue>(catalogue); };
    services.makeClient = [](int32_t& retryLimit) -> std::unique_ptr<ks::PageFetcher> {
        retryLimit = 0;
        return std::make_unique<ks::HttpClient>(ks::HttpClientConfig{});
    };
    return services;
}

// 6 engines on 6 hosts, 3 pages each with a 1 s delay before every request; Arg(1) lists
// only one of them, the time of the slowest single engine.
void BM_TrackRunSixHosts(benchmark::State& state) {
    // Arg gives 1 or 6: the number of engines that get an item, not the number of hosts.
    const int engines = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<ks::EngineRecord> records;
    // All six hosts and engines exist in both cases, so the catalogue and set-up are the same and
    // only the number of listed engines differs.
    for (int h = 0; h < 6; ++h) {
        hosts.push_back(std::make_unique<Host>("127.0.0." + std::to_string(h + 1)));
        records.push_back(Engine("E" + std::to_string(h), *hosts.back(), 1000));
    }
    Scratch scratch;
    // The catalogue is written once, outside the timed loop.
    ks::WriteCatalogue(scratch.dir / "SE3.DAT", records);
    ks::TrackServices services = Services(scratch.dir / "SE3.DAT");
    for (auto _ : state) {
        // The database is recreated under paused timing, so only RunTracking is measured. Items go
        // to E0 up to E(engines - 1), all for "red fox" on nowhere.example.
        state.PauseTiming();
        fs::remove(scratch.dir / "t.db");
        ks::TrackingDb db(scratch.dir / "t.db", ks::TrackingDb::Opening::CreateWhenMissing);
        for (int e = 0; e < engines; ++e)
            db.AddItems({{"red fox", "nowhere.example", "E" + std::to_string(e), 30}});
        state.ResumeTiming();
        ks::TrackObserver quiet;
        std::atomic<bool> stop{false};
        const ks::RunRecord run = ks::RunTracking(db, {}, services, quiet, stop);
        // No result page lists nowhere.example, so every check should end NotFound; anything but
        // exactly `engines` of them marks the run as failed.
        const auto read = run.counts.find(ks::Outcome::NotFound);
        if (read == run.counts.end() || read->second != engines)
            state.SkipWithError("checks not read");
    }
}
// A single real-time iteration in seconds, because the time is spent waiting on delays and the
// network rather than on CPU.
BENCHMARK(BM_TrackRunSixHosts)
    ->Arg(1)
    ->Arg(6)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// 100 terms times 10 sites gives 1,000 items; with 1,000 runs, one check per item per run makes
// 1,000,000 checks.
constexpr int kTerms = 100, kSites = 10, kRuns = 1000;  // 1,000 items, 1,000,000 checks

// A history of a million checks, made by SQL in one transaction.
const fs::path& MillionCheckDb() {
    // Static, so the folder and file last until the program exits; the database is built once and
    // shared by the history and alerts benchmarks.
    static Scratch scratch;
    static const fs::path file = [] {
        const fs::path path = scratch.dir / "million.db";
        ks::TrackingDb db(path, ks::TrackingDb::Opening::CreateWhenMissing);
        ks::SqliteTransaction transaction(db.Connection());
        // Rows n = 0 to 999 map to term n / 10 and site n % 10, so n = 427 becomes "term 42" on
        // site7.example. Each term has ten sites.
        db.Connection().Execute(
            "WITH RECURSIVE t(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM t WHERE n < " +
            std::to_string(kTerms * kSites - 1) +
            ") INSERT INTO items (term, site, engine, depth, strict, added) SELECT 'term ' || "
            "(n / 10), 'site' || (n % 10) || '.example', 'Engine', 100, 0, 0 FROM t");
        // 1,000 runs, one a day apart in started time, each ending 600 s later.
        db.Connection().Execute(
            "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < " +
            std::to_string(kRuns) +
            ") INSERT INTO runs (uid, started, ended, ending) SELECT 'run' || n, n * 86400, "
            "n * 86400 + 600, 'done' FROM r");
        // Every run is crossed with every item. The outcome is blocked when run id + item id is
        // divisible by 17, otherwise not-found when their product is divisible by 5, otherwise
        // found. The rank runs 1 to 50, and the page is the rank's tens plus one. For run 1 and
        // item 1: 2 and 1 give found, rank 1 + 8 = 9, page 1.
        db.Connection().Execute(
            "INSERT INTO checks (run, time, term, site, engine, outcome, rank, page, url, "
            "request, reason) SELECT r.id, r.started + 1, i.term, i.site, i.engine, CASE WHEN "
            "(r.id + i.id) % 17 = 0 THEN 'blocked' WHEN (r.id * i.id) % 5 = 0 THEN 'not-found' "
            "ELSE 'found' END, 1 + (r.id * 7 + i.id) % 50, 1 + ((r.id * 7 + i.id) % 50) / 10, "
            "'http://' || i.site || '/page', 'http://engine.example/search?q=' || i.term, '' "
            "FROM runs r CROSS JOIN items i ORDER BY r.id, i.id");
        // All three inserts commit in one transaction rather than a million single-row ones.
        transaction.Commit();
        // The WAL checkpoint with TRUNCATE moves everything into the main file, VACUUM compacts it
        // and ANALYZE gives the planner statistics. This makes the file size used for
        // bytes_per_check reflect the full data.
        db.Connection().Execute("PRAGMA wal_checkpoint(TRUNCATE); VACUUM; ANALYZE");
        return path;
    }();
    return file;
}

void BM_HistoryOfOneTermAndSite(benchmark::State& state) {
    ks::TrackingDb db(MillionCheckDb(), ks::TrackingDb::Opening::MustExist);
    for (auto _ : state) {
        // Each term and site pair has exactly one check per run, so the history must hold kRuns =
        // 1000 rows.
        const auto checks = db.History({"term 42", "site7.example", "", 0});
        if (checks.size() != kRuns) state.SkipWithError("wrong history");
    }
    // File size divided by the 1,000,000 checks.
    state.counters["bytes_per_check"] =
        static_cast<double>(fs::file_size(MillionCheckDb())) / (kTerms * kSites * kRuns);
}
BENCHMARK(BM_HistoryOfOneTermAndSite)->Unit(benchmark::kMillisecond);

void BM_AlertsOverAMillionChecks(benchmark::State& state) {
    ks::TrackingDb db(MillionCheckDb(), ks::TrackingDb::Opening::MustExist);
    for (auto _ : state) benchmark::DoNotOptimize(ks::FindAlerts(db, {3, 3}, 0));
}
BENCHMARK(BM_AlertsOverAMillionChecks)->Unit(benchmark::kMillisecond);

constexpr int kArchivedPages = 1000;

// The engine's host is never contacted here; the record's remaining four strings are empty.
ks::EngineRecord OfflineEngine() {
    return {ks::bench::ResultListEngine("Offline", "http://offline.example/e?q="), "", "", "", ""};
}

// 1,000 one-page checks with archived pages: the recut of all of them, against the page
// chain cutting and matching the same pages (Arg 0).
void BM_RecutThousandPages(benchmark::State& state) {
    Scratch scratch;
    ks::WriteCatalogue(scratch.dir / "SE3.DAT", {OfflineEngine()});
    ks::Catalogue catalogue(scratch.dir / "SE3.DAT");
    ks::TrackingDb db(scratch.dir / "t.db", ks::TrackingDb::Opening::CreateWhenMissing);
    // One run holds all 1,000 checks.
    const int64_t run = db.BeginRun(1000, "");
    for (int i = 0; i < kArchivedPages; ++i) {
        ks::CheckRecord check;
        check.run = run;
        check.time = 1000;
        check.term = "term " + std::to_string(i);
        check.site = "site3.example";
        check.engine = "Offline";
        check.outcome = ks::Outcome::Found;
        check.rank = 3;
        check.page = 1;
        // Each check is Found at rank 3 on page 1 for site3.example, which matches the third
        // result of the archived ResultPage(1).
        db.RecordCheck(check, {{1, "http://offline.example/e?q=x", "ok", {}, ResultPage(1)}});
    }
    const ks::LoadedEngine engine = ks::LoadEngine(catalogue, "Offline");
    for (auto _ : state) {
        // Arg 1 runs the recut over the archive; it must count all 1,000 checks and none
        // unreadable.
        if (state.range(0) == 1) {
            const ks::RecutCount count = ks::RecutArchive(db, catalogue, "", 0);
            if (count.checks != kArchivedPages || count.unreadable) state.SkipWithError("recut");
        } else {
            // Arg 0 is the baseline: a fresh SearchRun per page cuts the same page and counts its
            // result items. The engine is loaded once, before the loop, so loading is not timed.
            for (int i = 0; i < kArchivedPages; ++i) {
                ks::SearchRun cut;
                cut.Use(engine);
                cut.inputs.site = "site3.example";
                cut.pageNumber = 1;
                cut.nextRank = 1;
                ks::CutSavedPage(cut, ResultPage(1));
                int hits = 0;
                ks::ExamineResultItems(cut, [&](const ks::ResultHit&) { ++hits; });
                benchmark::DoNotOptimize(hits);
            }
        }
    }
}
BENCHMARK(BM_RecutThousandPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
