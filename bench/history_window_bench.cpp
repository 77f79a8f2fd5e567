// The rank history window's figures, printed as a table: opening the window on 1,000
// tracked items with 365 runs each, redrawing the chart for 20 selected rows, and memory.
// Goals: opening <= 0.5 s, chart <= 100 ms, memory <= 200 MB.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/history_table_model.h"
#include "app/history_window.h"
#include "app/rank_chart.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "search/run_session.h"
#include "tracking/alerts.h"
#include "tracking/tracking_db.h"

namespace {

// One thousand tracked items, each given a check in every one of the 365 runs, so the year writes
// 365,000 check rows.
constexpr int kItems = 1000;
constexpr int kRuns = 365;
// Also groups the items: item i gets term i / kEngines and engine i % kEngines, so items 0 to 4
// share "term 0" across five engines, giving 200 terms in all.
constexpr int kEngines = 5;

// Reads the "VmRSS:" line of Linux's /proc/self/status, which is in kB: "VmRSS:   123456 kB" is
// trimmed to "123456", and 123456 / 1024 gives about 120.6 MB. Returns 0 when the file cannot be
// opened or has no such line.
double ResidentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

// A year of daily runs; every 9th check of an item blocked, every 13th not found, the
// others found at a rank that wanders.
void WriteYear(const std::filesystem::path& file) {
    ks::TrackingDb db(file, ks::TrackingDb::Opening::CreateWhenMissing);
    std::vector<ks::TrackItem> items;
    for (int i = 0; i < kItems; ++i)
        items.push_back({"term " + std::to_string(i / kEngines),
                         "site" + std::to_string(i % 7) + ".test",
                         "Engine " + std::to_string(i % kEngines), 100, false, 0});
    db.AddItems(items);
    // Run r is stamped start + r days, so the 365 runs end at about the present time, one a day.
    const std::time_t start = std::time(nullptr) - kRuns * 86400;
    // One transaction holds all 365 runs and their checks, so the year commits once instead of
    // once per row.
    ks::SqliteTransaction transaction(db.Connection(), ks::SqliteTransaction::Kind::Immediate);
    // ?3 fills both started and ended, so each run takes no time.
    ks::SqliteStatement run(
        db.Connection(),
        "INSERT INTO runs (id, uid, started, ended, ending) VALUES (?1, ?2, ?3, ?3, 'done')");
    ks::SqliteStatement check(
        db.Connection(),
        "INSERT INTO checks (run, time, term, site, engine, outcome, rank, page, url,"
        " request, reason) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (int r = 1; r <= kRuns; ++r) {
        const int64_t time = start + int64_t(r) * 86400;
        // Each prepared statement is reset before it is rebound for the next row.
        run.Reset();
        run.Bind(1, int64_t{r});
        run.Bind(2, "run-" + std::to_string(r));
        run.Bind(3, time);
        run.Step();
        for (int i = 0; i < kItems; ++i) {
            const ks::TrackItem& item = items[size_t(i)];
            // Adding i shifts the pattern from item to item. Blocked is tested first, so n = 117
            // (a multiple of both 9 and 13) is blocked. The rank stays within 1 to 60: for r = 1
            // and i = 0, n = 1 is found at rank 1 + 7 % 60 = 8.
            const int n = r + i;
            const char* outcome = n % 9 == 0 ? "blocked" : n % 13 == 0 ? "not-found" : "found";
            const int rank = 1 + (n * 7 + i) % 60;
            const bool found = std::string(outcome) == "found";
            check.Reset();
            check.Bind(1, int64_t{r});
            check.Bind(2, time);
            check.Bind(3, item.term);
            check.Bind(4, item.site);
            check.Bind(5, item.engine);
            check.Bind(6, outcome);
            if (found) {
                check.Bind(7, int64_t{rank});
                // Ten ranks to a page: rank 8 falls on page 1, and rank 60 on page (59 / 10) + 1 =
                // 6.
                check.Bind(8, int64_t{(rank - 1) / 10 + 1});
                check.Bind(9, "http://www." + item.site + "/page/" + std::to_string(rank));
            } else {
                // A blocked or not-found check stores NULL for rank, page and url.
                check.BindNull(7);
                check.BindNull(8);
                check.BindNull(9);
            }
            check.Bind(
                10, "http://engine.test/search?q=" + item.term + "&first=" + std::to_string(rank));
            // The reason is empty for a found check and repeats the outcome otherwise.
            check.Bind(11, found ? "" : outcome);
            check.Step();
        }
    }
    transaction.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The temporary folder and everything written into it are removed when dir goes out of scope
    // at the end of main.
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path db = folder / "TRACKING.DB";
    QElapsedTimer timer;
    timer.start();
    WriteYear(db);
    std::printf("history written: %d items x %d runs in %.1f s, %.0f MB on disk\n", kItems, kRuns,
                timer.elapsed() / 1000.0, std::filesystem::file_size(db) / 1048576.0);

    ks::SettingsStore::OpenOrCreate(folder / "settings.ini", ks::ShippedSettingsFile());
    ks::RunSession session(ks::SessionFiles{folder / "settings.ini", folder / "SE3.DAT"});
    double rowsMs = 0, alertsMs = 0;
    {
        ks::TrackingDb reader(db, ks::TrackingDb::Opening::MustExist);
        timer.restart();
        const std::vector<ks::HistoryRow> rows = ks::LoadHistoryRows(reader);
        rowsMs = double(timer.elapsed());
        timer.restart();
        const std::vector<ks::Alert> alerts =
            ks::FindAlerts(reader, {}, reader.Runs(1).front().started);
        alertsMs = double(timer.elapsed());
    }
    // Taken before the window exists, so that memory - before gives the window's own share.
    const double before = ResidentMegabytes();
    timer.restart();
    ks::HistoryWindow window(session, db, folder / "FORM.INI");
    window.show();
    // If the window is never exposed, the benchmark exits with 1 and prints no table.
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    const double openMs = timer.elapsed();

    QItemSelection twenty;
    // Selects rows 0, 37, 74 and so on up to 703, spread over the filtered table, each across
    // every column.
    for (int row = 0; row < 20; ++row)
        twenty.select(window.Filter().index(row * 37, 0),
                      window.Filter().index(row * 37, ks::HistoryTableModel::ColumnCount - 1));
    timer.restart();
    // ClearAndSelect replaces any earlier selection. The repaint draws the chart at once, so the
    // timer covers the drawing and not only the selection change.
    window.View().selectionModel()->select(twenty, QItemSelectionModel::ClearAndSelect);
    window.Chart().repaint();
    const double firstChartMs = timer.elapsed();
    double worstChartMs = 0;
    // Five range changes, ending where they began; only the slowest one is kept.
    for (int days : {0, 90, 30, 7, 0}) {
        timer.restart();
        window.SetRangeDays(days);
        window.Chart().repaint();
        worstChartMs = std::max(worstChartMs, double(timer.elapsed()));
    }
    const double memory = ResidentMegabytes();

    std::printf("%-44s %10s %10s\n", "figure", "measured", "goal");
    std::printf("%-44s %8.0f ms %8s\n", "open the window (1,000 items x 365 runs)", openMs,
                "500 ms");
    std::printf("%-44s %8.0f ms\n", "  of which the rows, read alone", rowsMs);
    std::printf("%-44s %8.0f ms\n", "  of which the alerts, read alone", alertsMs);
    std::printf("%-44s %8.0f ms %8s\n", "chart of 20 rows, first selection", firstChartMs,
                "100 ms");
    std::printf("%-44s %8.0f ms %8s\n", "chart of 20 rows, worst range change", worstChartMs,
                "100 ms");
    std::printf("%-44s %8.0f MB %8s\n", "resident memory with the window open", memory, "200 MB");
    std::printf("%-44s %8.0f MB\n", "of which the window", memory - before);
    // Exits 0 only when all four goals hold. The rows, the alerts and the window's share are
    // printed but not judged.
    const bool met = openMs <= 500 && firstChartMs <= 100 && worstChartMs <= 100 && memory <= 200;
    return met ? 0 : 1;
}
