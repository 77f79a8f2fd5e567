// The rank history window over a history database the tests write: the table's values for
// a history with gaps, the chart's gaps, managing the list, and "Run Now" against a local
// engine, stopped or run to the end.
#include "app/history_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/history_launch.h"
#include "app/history_table_model.h"
#include "app/rank_chart.h"
#include "history_fixture.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "tracking/schedule.h"
#include "window_fixture.h"

namespace ks::test {

// Each private slot runs as one test with its own WindowFixture. Tests that need a history write
// it at Db(fixture) before opening the main window, then reach the rank history window through
// ShowRankHistory.
class HistoryWindowTest : public QObject {
    Q_OBJECT

private:
    // The tracking file sits in the Data folder of the fixture's executable folder. Tests that
    // write a history create that folder first.
    static std::filesystem::path Db(WindowFixture& fixture) {
        return fixture.ExeFolder() / "Data" / kTrackingFileName;
    }

    // The table row of term / engine, as the model holds it; -1 when none.
    static int RowOf(HistoryWindow& history, const std::string& term, const std::string& engine) {
        // Searches the source model's rows and not the filtered view, so the result is a source
        // row. Select maps it through the filter.
        const auto& rows = history.Table().Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].item.term == term && rows[i].item.engine == engine) return int(i);
        return -1;
    }

    static QString Cell(HistoryWindow& history, int row, int column) {
        return history.Table().index(row, column).data().toString();
    }

    // Selects whole rows of the view. The view shows the filter proxy, so each source row is
    // mapped through it before it is selected.
    static void Select(HistoryWindow& history, const std::vector<int>& sourceRows) {
        QTableView& view = history.View();
        view.clearSelection();
        for (int row : sourceRows) {
            const QModelIndex at = history.Filter().mapFromSource(history.Table().index(row, 0));
            view.selectionModel()->select(at,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The list's one-pass reading agrees with each item's own summary, column by column.
    static bool RowsAgreeWithSummaries(HistoryWindow& history, const std::filesystem::path& file) {
        // The window has already written or opened the file, so it must exist here.
        TrackingDb db(file, TrackingDb::Opening::MustExist);
        for (int row = 0; row < history.Table().rowCount(); ++row) {
            // Reads this one item's history alone and compares every column's text with what the
            // table built for the whole list.
            const HistoryRow alone = LoadHistoryRow(db, history.Table().Row(row).item);
            for (int column = 0; column < HistoryTableModel::ColumnCount; ++column)
                if (HistoryTableModel::CellText(alone, column) != Cell(history, row, column))
                    return false;
        }
        // An empty table returns false, so a list that failed to load cannot pass.
        return history.Table().rowCount() > 0;
    }

    // The schedule's folders point into a temporary folder with no systemd user instance, so
    // the crontab line is what the window gives, and the user's own units stay untouched.
    struct NoSystemdHere {
        TempDir config, runtime;
        // Member initializers run before the constructor body, so the previous values are saved
        // before they are replaced.
        QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        NoSystemdHere() {
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
        }
        // Restores the saved values when the test ends, including when it fails.
        ~NoSystemdHere() {
            qputenv("XDG_CONFIG_HOME", oldConfig);
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        }
        // The place where systemd user units would be written. The tests check that it stays
        // absent.
        std::filesystem::path Units() const { return config.Path() / "systemd" / "user"; }
    };

    template <typename T>
    static std::vector<T*> SeriesOf(RankChart& chart) {
        std::vector<T*> found;
        for (QAbstractSeries* series : chart.chart()->series())
            if (auto* typed = qobject_cast<T*>(series)) found.push_back(typed);
        return found;
    }

    // The main window over engines Alpha and beta, served by the fixture's server.
    static std::unique_ptr<MainWindow> Open(WindowFixture& fixture) {
        // Both engines are written with an empty country and empty notes.
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "", ""},
                              {LocalEngine(fixture.Server(), "beta"), "", ""}});
        return fixture.OpenWindow();
    }

private slots:
    void tableShowsLastChangeBestWorstAcrossGaps() {
        WindowFixture fixture;
        std::filesystem::create_directories(Db(fixture).parent_path());
        // The arctic fox item is listed but never checked. Together with the three pairs of
        // GappedHistory, the table has four rows.
        WriteHistory(Db(fixture), GappedHistory(), {{"arctic fox", "fox.test", "Alpha", 20}});
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        QCOMPARE(history.Table().rowCount(), 4);

        // Expected text of four columns for one row. `unread` is the UnreadRole of the Last
        // column.
        struct Case {
            const char* term;
            const char* engine;
            QString last, change, best, worst;
            bool unread;
        } cases[] = {
            // The last check was not read: it shows as what it was, and the change compares
            // the two read checks around the gap (8 -> 4).
            {"red fox", "Alpha", "layout-changed", QString::fromUtf8("\u25B2 4"), "4", "8", true},
            // Found, then read without the site: it left; a not-found is no worst rank.
            {"red fox", "beta", "stopped", QString::fromUtf8("\u25BC out"), "3", "3", true},
            // A suspended check between two equal ranks is no movement.
            {"grey fox", "Alpha", "7", "=", "7", "7", false},
            {"arctic fox", "Alpha", "", "", "", "", false},
        };
        // The arctic fox row has no checks, so every cell it shows is empty.
        for (const Case& c : cases) {
            const int row = RowOf(history, c.term, c.engine);
            QVERIFY2(row >= 0, c.term);
            QCOMPARE(Cell(history, row, HistoryTableModel::Last), c.last);
            QCOMPARE(Cell(history, row, HistoryTableModel::Change), c.change);
            QCOMPARE(Cell(history, row, HistoryTableModel::Best), c.best);
            QCOMPARE(Cell(history, row, HistoryTableModel::Worst), c.worst);
            QCOMPARE(history.Table()
                         .index(row, HistoryTableModel::Last)
                         .data(HistoryTableModel::UnreadRole)
                         .toBool(),
                     c.unread);
        }
        // Every row must also match the summary of its item when that item is read by itself.
        QVERIFY(RowsAgreeWithSummaries(history, Db(fixture)));
        // The reason shows as the text it is, never as markup.
        const QString tip = history.Table()
                                .index(RowOf(history, "red fox", "Alpha"), HistoryTableModel::Last)
                                .data(Qt::ToolTipRole)
                                .toString();
        // The layout-changed reason holds angle brackets, which come back escaped in the tooltip.
        QVERIFY2(tip.contains("no &lt;li class=res&gt; items"), qPrintable(tip));
        // The sparkline has every check, ranks only where one was found.
        const auto spark = history.Table()
                               .index(RowOf(history, "red fox", "Alpha"), HistoryTableModel::Trend)
                               .data(HistoryTableModel::SparkRole)
                               .value<std::vector<SparkPoint>>();
        // One point for each of the five runs. The blocked third run has rank 0, and the fourth
        // holds the found rank 4.
        QCOMPARE(spark.size(), size_t(5));
        QCOMPARE(spark[2].outcome, Outcome::Blocked);
        QCOMPARE(spark[2].rank, 0);
        QCOMPARE(spark[3].rank, 4);

        // Filtered by engine and term, sorted by the last rank: unread checks come after ranks.
        Child<QLineEdit>(history, "engineFilter")->setText("alp");
        // "alp" matches Alpha regardless of case, which leaves red fox, grey fox and arctic fox on
        // Alpha.
        QCOMPARE(history.Filter().rowCount(), 3);
        Child<QLineEdit>(history, "termFilter")->setText("GREY");
        // Both filters now apply, and only grey fox on Alpha is left.
        QCOMPARE(history.Filter().rowCount(), 1);
        Child<QLineEdit>(history, "termFilter")->clear();
        Child<QLineEdit>(history, "engineFilter")->clear();
        // grey fox's 7 is the only rank in the Last column. The layout-changed and stopped rows
        // follow it, and the empty arctic fox row comes last.
        history.View().sortByColumn(HistoryTableModel::Last, Qt::AscendingOrder);
        QCOMPARE(history.Filter().index(0, HistoryTableModel::Last).data().toString(), "7");
        QCOMPARE(history.Filter().index(3, HistoryTableModel::Last).data().toString(), "");
    }

    // The last read checks lie further back than the sparkline reaches, so the summary must look
    // past it. The found 9 is the best and the worst, and the not-found after it makes the change
    // "out".
    void aLongUnreadSpellKeepsTheReadChecksBeforeIt() {
        // Found, not found, then more unread checks than the sparkline holds.
        std::vector<std::vector<SampleCheck>> runs = {{{"red fox", "Alpha", Outcome::Found, 9}},
                                                      {{"red fox", "Alpha", Outcome::NotFound}}};
        // kSparkChecks + 2 blocked runs follow the two read ones.
        for (int i = 0; i < kSparkChecks + 2; ++i)
            runs.push_back({{"red fox", "Alpha", Outcome::Blocked, 0, "HTTP 429"}});
        WindowFixture fixture;
        std::filesystem::create_directories(Db(fixture).parent_path());
        WriteHistory(Db(fixture), runs);
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        // There is only one item, so it is row 0.
        QCOMPARE(Cell(history, 0, HistoryTableModel::Last), "blocked");
        QCOMPARE(Cell(history, 0, HistoryTableModel::Change), QString::fromUtf8("\u25BC out"));
        QCOMPARE(Cell(history, 0, HistoryTableModel::Best), "9");
        QCOMPARE(Cell(history, 0, HistoryTableModel::Worst), "9");
        QVERIFY(RowsAgreeWithSummaries(history, Db(fixture)));
    }

    void chartBreaksLinesAtUnreadChecksAndMarksThem() {
        WindowFixture fixture;
        std::filesystem::create_directories(Db(fixture).parent_path());
        WriteHistory(Db(fixture), GappedHistory());
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        // Range 0 still leaves all five runs in the chart, as the counts below require.
        history.SetRangeDays(0);
        Select(history, {RowOf(history, "red fox", "Alpha")});

        // found 5, found 8 | blocked | found 4 | layout-changed: two segments, two marks.
        std::vector<QList<QPointF>> segments;
        // The blocked check breaks Alpha's line, so 5 and 8 form one series and 4 another. The
        // layout-changed check at the end adds no point.
        for (QLineSeries* series : SeriesOf<QLineSeries>(history.Chart()))
            if (series->name() == "Alpha") segments.push_back(series->points());
        QCOMPARE(segments.size(), size_t(2));
        QCOMPARE(segments[0].size(), 2);
        QCOMPARE(segments[0][0].y(), 5.0);
        QCOMPARE(segments[0][1].y(), 8.0);
        QCOMPARE(segments[1].size(), 1);
        QCOMPARE(segments[1][0].y(), 4.0);
        // Chart x values are in milliseconds: the blocked run's time in seconds, times 1000.
        const double blockedAt = double(RunTime(2, 5)) * 1000;
        for (const auto& segment : segments)
            for (const QPointF& point : segment) QVERIFY(point.x() != blockedAt);
        QScatterSeries* marks = nullptr;
        for (QScatterSeries* series : SeriesOf<QScatterSeries>(history.Chart()))
            if (series->name() == "Alpha not read") marks = series;
        QVERIFY(marks);
        // The two unread checks, blocked and layout-changed, become two marks. The first mark is
        // at the blocked run.
        QCOMPARE(marks->count(), 2);
        QCOMPARE(marks->at(0).x(), blockedAt);

        // Not found lies below the depth line, as part of the line (it was read).
        const RankLine beta = BuildRankLine("beta", {[] {
                                                CheckRecord c;
                                                c.time = 100;
                                                c.outcome = Outcome::NotFound;
                                                return c;
                                            }()},
                                            20);
        // The not-found check is placed above 20 on the y values and still counts as one segment
        // of the line.
        QCOMPARE(beta.notFound.size(), size_t(1));
        QVERIFY(beta.notFound[0].y() > 20);
        QCOMPARE(beta.segments.size(), size_t(1));

        // Two rows on two engines: one named line each.
        Select(history, {RowOf(history, "red fox", "Alpha"), RowOf(history, "red fox", "beta")});
        QStringList names;
        for (QLineSeries* series : SeriesOf<QLineSeries>(history.Chart()))
            if (!names.contains(series->name())) names.append(series->name());
        QCOMPARE(names, QStringList({"Depth 20", "Alpha", "beta"}));
    }

    void addAndRemoveGoThroughTheDatabase() {
        WindowFixture fixture;
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        QCOMPARE(history.Table().rowCount(), 0);
        // The fields are term, site, engine, depth and strict. The reads below check that depth 30
        // and strict reached the file.
        history.AddItems({{"red fox", "fox.test", "Alpha", 30, true, 1},
                          {"red fox", "fox.test", "beta", 30, true, 1}});
        QCOMPARE(history.Table().rowCount(), 2);
        {
            // The block closes this handle before RemoveSelected changes the file.
            TrackingDb db(Db(fixture), TrackingDb::Opening::MustExist);
            const auto items = db.Items();
            QCOMPARE(items.size(), size_t(2));
            QCOMPARE(items[0].depth, 30);
            QVERIFY(items[0].strict);
        }
        Select(history, {RowOf(history, "red fox", "Alpha")});
        // Removes the row from the table and the item from the database, which leaves only beta.
        history.RemoveSelected();
        QCOMPARE(history.Table().rowCount(), 1);
        TrackingDb db(Db(fixture), TrackingDb::Opening::MustExist);
        QCOMPARE(db.Items().size(), size_t(1));
        QCOMPARE(db.Items()[0].engine, std::string("beta"));
    }

    void trackThisSearchTakesTheMainWindowsInputs() {
        WindowFixture fixture;
        auto window = Open(fixture);
        Child<QComboBox>(*window, "LUCombo1")->setEditText("red fox");
        Child<QComboBox>(*window, "LUCombo2")->setEditText("fox.test");
        Child<QSpinBox>(*window, "AdvSpinEdit1")->setValue(40);
        // With every engine selected, one item is tracked for each engine. The second item is
        // beta, with the depth from the spin box and strict false.
        Child<QListWidget>(*window, "engineList")->selectAll();
        TrackCurrentSearch(*window);
        TrackingDb db(Db(fixture), TrackingDb::Opening::MustExist);
        const auto items = db.Items();
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[1].term + "|" + items[1].site + "|" + items[1].engine,
                 std::string("red fox|fox.test|beta"));
        QCOMPARE(items[1].depth, 40);
        QVERIFY(!items[1].strict);
        // A history window opened afterwards lists both items that were tracked.
        QCOMPARE(ShowRankHistory(*window).Table().rowCount(), 2);
    }

    void runNowFillsTheTableAsChecksEnd() {
        WindowFixture fixture;
        // Alpha serves a page with the site at rank 6, and beta always answers 429.
        fixture.Server().Server().Get("/Alpha", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(ResultPage(1, 10, {6}), "text/html");
        });
        fixture.Server().Server().Get(
            "/beta", [](const httplib::Request&, httplib::Response& r) { r.status = 429; });
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        history.AddItems(
            {{"red fox", "fox.test", "Alpha", 10}, {"red fox", "fox.test", "beta", 10}});
        // The spy is made before RunNow so that a quick RunFinished is not missed.
        QSignalSpy finished(&history, &HistoryWindow::RunFinished);
        history.RunNow();
        // RunNow returns while the checks are still going.
        QVERIFY(history.Running());
        QVERIFY(finished.wait(20000));
        QVERIFY(!history.Running());
        QCOMPARE(Cell(history, RowOf(history, "red fox", "Alpha"), HistoryTableModel::Last), "6");
        // Turned away: never a rank.
        QCOMPARE(Cell(history, RowOf(history, "red fox", "beta"), HistoryTableModel::Last),
                 "blocked");
        QCOMPARE(Cell(history, RowOf(history, "red fox", "beta"), HistoryTableModel::Best), "");
        // The progress bar counts finished checks: one for each item.
        QCOMPARE(Child<QProgressBar>(history, "runProgress")->value(), 2);
    }

    void stopEndsTheRunAndRecordsTheRestAsStopped() {
        WindowFixture fixture;
        std::atomic<int> requests{0};
        // Each Alpha request takes 300 ms, so six items run long enough for Stop to land partway
        // through.
        fixture.Server().Server().Get("/Alpha", [&](const httplib::Request&, httplib::Response& r) {
            ++requests;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            r.set_content(ResultPage(1, 10, {2}), "text/html");
        });
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        std::vector<TrackItem> items;
        for (int i = 0; i < 6; ++i)
            items.push_back({"fox " + std::to_string(i), "fox.test", "Alpha", 10});
        history.AddItems(items);
        QSignalSpy finished(&history, &HistoryWindow::RunFinished);
        history.RunNow();
        // Waits until at least one check has ended before stopping.
        QTRY_VERIFY_WITH_TIMEOUT(Child<QProgressBar>(history, "runProgress")->value() >= 1, 10000);
        history.StopRun();
        QVERIFY(finished.wait(20000));
        // Fewer than six requests shows that the run did not reach every item.
        QVERIFY(requests.load() < 6);
        int stopped = 0;
        for (int row = 0; row < history.Table().rowCount(); ++row)
            if (Cell(history, row, HistoryTableModel::Last) == "stopped") ++stopped;
        // The items the stopped run never checked are recorded as stopped.
        QVERIFY(stopped >= 1);
        TrackingDb db(Db(fixture), TrackingDb::Opening::MustExist);
        // Only one run exists in this file, so Runs(1) holds it, and its ending must be stopped.
        QCOMPARE(db.Runs(1).front().ending, std::string("stopped"));
    }

    void scheduleWithoutSystemdGivesTheCrontabLineForThisList() {
        // The environment is changed before the window opens, so every schedule call sees the
        // temporary folders.
        NoSystemdHere here;
        WindowFixture fixture;
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        QVERIFY(Child<QPushButton>(history, "scheduleRuns")->isEnabled());
        struct Case {
            int64_t every;
            const char* cron;
        } cases[] = {{6 * 3600, "0 */6 * * * '"}, {24 * 3600, "0 0 * * * '"}};
        for (const Case& c : cases) {
            const std::string text = history.ScheduleRuns(c.every).toStdString();
            QVERIFY2(text.find("crontab -e") != std::string::npos, text.c_str());
            QVERIFY2(text.find(std::string("\n\n") + c.cron) != std::string::npos, text.c_str());
            // Each word of the command is quoted, and the database is named by its absolute path.
            const std::string run = "kestrel-scout-cli' 'track' 'run' '--db' '" +
                                    std::filesystem::absolute(Db(fixture)).string() + "'";
            QVERIFY2(text.find(run) != std::string::npos, text.c_str());
        }
        // No unit folder is created when systemd is absent.
        QVERIFY(!std::filesystem::exists(here.Units()));
        // cron cannot repeat every 7 hours: the window is told, nothing is written.
        QVERIFY_THROWS_EXCEPTION(std::exception, history.ScheduleRuns(7 * 3600));
    }

    void removeScheduleTakesTheTimerAway() {
        NoSystemdHere here;
        WindowFixture fixture;
        auto window = Open(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        // With no unit files present, the text says that no timer was scheduled.
        QVERIFY(history.UnscheduleRuns().startsWith("No systemd timer was scheduled."));
        std::filesystem::create_directories(here.Units());
        // Placeholder unit files under the expected names are enough for UnscheduleRuns to remove.
        WriteFile(here.Units() / kScheduleTimerName, "[Timer]\n");
        WriteFile(here.Units() / kScheduleServiceName, "[Service]\n");
        const QString text = history.UnscheduleRuns();
        QVERIFY2(text.startsWith("Removed " + QString::fromStdString(
                                                  (here.Units() / kScheduleTimerName).string())),
                 qPrintable(text));
        // After removing the timer, the text still gives the crontab instructions.
        QVERIFY(text.contains("crontab -e"));
        QVERIFY(!std::filesystem::exists(here.Units() / kScheduleTimerName));
        QVERIFY(!std::filesystem::exists(here.Units() / kScheduleServiceName));
    }

    void sizeAndSplitAreKeptInFormIni() {
        WindowFixture fixture;
        auto window = Open(fixture);
        HistoryWindow* history = &ShowRankHistory(*window);
        history->resize(700, 520);
        auto* splitter = Child<QSplitter>(*history, "historySplitter");
        splitter->setSizes({150, 250});
        // Reads back the sizes the splitter actually applied, which can differ from the sizes that
        // were asked for.
        const QList<int> split = splitter->sizes();
        // Closing writes the size and split into the [RankHistory] section of FORM.INI.
        history->close();
        const std::string ini = ReadFile(window->FormIniFile());
        QVERIFY(ini.find("[RankHistory]") != std::string::npos);
        QVERIFY(ini.find("Width=700") != std::string::npos);

        // After the delete, ShowRankHistory is called again, and its window must come up with the
        // stored size and split.
        delete history;
        history = &ShowRankHistory(*window);
        QCOMPARE(history->size(), QSize(700, 520));
        QCOMPARE(Child<QSplitter>(*history, "historySplitter")->sizes(), split);
    }
};

}  // namespace ks::test

// Creates the application and runs every private slot as a test.
QTEST_MAIN(ks::test::HistoryWindowTest)
#include "history_window_test.moc"
