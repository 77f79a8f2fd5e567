// Shows the rank history window on two months of checks and photographs the X screen
// with ImageMagick's import: run under xvfb-run by tools/tracking_screenshot.sh.
#include <QApplication>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <iostream>

#include "app/history_table_model.h"
#include "app/history_window.h"
#include "history_fixture.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "search/run_session.h"
#include "support/temp_dir.h"

namespace {

using ks::Outcome;
using ks::test::SampleCheck;

// Ranks that drift, with the kinds of trouble a real list meets: a block, a layout
// change, a suspension, a spell out of the depth.
std::vector<std::vector<SampleCheck>> TwoMonths() {
    // Sixty daily runs, each checking all three terms on all three engines, which makes nine
    // checks a run.
    const std::vector<std::string> terms = {"red fox", "arctic fox", "fennec fox"};
    const std::vector<std::string> engines = {"Falcon", "Merlin", "Osprey"};
    std::vector<std::vector<SampleCheck>> runs(60);
    for (size_t r = 0; r < runs.size(); ++r) {
        for (size_t t = 0; t < terms.size(); ++t) {
            for (size_t e = 0; e < engines.size(); ++e) {
                // A base rank that rises with term and engine, a sine wave with a period of about
                // 38 runs that is shifted for each item, and a slow climb as r grows. For r 0, t 0
                // and e 0 it is 4 + 3·sin 0 − 0 = 4.
                const double drift = 4 + 3.0 * t + 2.0 * e +
                                     3 * std::sin(double(r + 5 * e + 7 * t) / 6.0) -
                                     double(r) / (10.0 + 5.0 * e);
                // Adds 0, 1 or 2, depending on run and engine, and never goes below rank 1.
                int rank = std::max(1, int(std::lround(drift + (r * (e + 1)) % 3)));
                Outcome outcome = Outcome::Found;
                std::string reason;
                // Later lines win. Merlin is blocked in runs 20 to 23 and suspended in run 24.
                // Only Found keeps its rank; every other outcome records 0.
                if (e == 1 && r >= 20 && r < 24) outcome = Outcome::Blocked, reason = "HTTP 429";
                if (e == 2 && r == 41)
                    outcome = Outcome::LayoutChanged, reason = "no result items on page 1";
                if (e == 1 && r == 24)
                    outcome = Outcome::Suspended, reason = "suspended after a block";
                if (t == 2 && e == 0 && r >= 30 && r < 34) outcome = Outcome::NotFound;
                if (t == 1 && e == 2 && r == 59) outcome = Outcome::Failed, reason = "Timeout";
                runs[r].push_back(
                    {terms[t], engines[e], outcome, outcome == Outcome::Found ? rank : 0, reason});
            }
        }
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: history_screenshot OUTPUT.png\n";
        return 2;
    }
    QApplication app(argc, argv);
    ks::test::TempDir dir;
    // The database is filled before the window is opened on it.
    WriteHistory(dir / "TRACKING.DB", TwoMonths());
    ks::SettingsStore::OpenOrCreate(dir / "settings.ini", ks::ShippedSettingsFile());
    ks::RunSession session(ks::SessionFiles{dir / "settings.ini", dir / "SE3.DAT"});
    ks::test::WriteFile(
        dir / "FORM.INI",
        "[RankHistory]\nLeft=0\nTop=0\nWidth=900\nHeight=700\nTable=300\nChart=330\n");
    ks::HistoryWindow window(session, dir / "TRACKING.DB", dir / "FORM.INI");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // Ninety days reaches past the oldest of the sixty runs.
    window.SetRangeDays(90);
    window.View().sortByColumn(ks::HistoryTableModel::Term, Qt::DescendingOrder);
    // Selects the first three rows of the sorted view across every column, which gives the chart
    // lines to draw.
    window.View().selectionModel()->select(
        QItemSelection(window.Filter().index(0, 0),
                       window.Filter().index(2, ks::HistoryTableModel::ColumnCount - 1)),
        QItemSelectionModel::ClearAndSelect);
    // Gives the window time to paint before the screen is taken.
    QTest::qWait(500);
    // Captures the whole X screen into the file named on the command line. If import fails, the
    // program fails.
    const int status = QProcess::execute("import", {"-window", "root", argv[1]});
    return status == 0 ? 0 : 1;
}
