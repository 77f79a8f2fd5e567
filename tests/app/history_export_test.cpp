// The rank history's exports, read back by real readers (Python's csv and json, openpyxl),
// and the chart saved as pictures.
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTest>

#include "app/history_launch.h"
#include "app/history_table_model.h"
#include "app/history_window.h"
#include "history_fixture.h"
#include "platform/errors.h"
#include "support/local_engine.h"
#include "support/process.h"
#include "tracking/iso_time.h"
#include "window_fixture.h"

namespace ks::test {

namespace {

using Table = QList<QStringList>;  // a null cell reads as "<null>"

// One export file as the Python reader returns it, with the header row kept apart from the data
// rows.
struct ReadBack {
    QStringList columns;
    Table rows;
};

// Runs the helper script with the format name and the file; a nonzero exit throws with the
// script's error output, so any file the reader rejects fails the test. Null cells become
// "<null>", so a missing value stays distinguishable from an empty string.
ReadBack Read(const std::string& kind, const std::filesystem::path& file) {
    const ProcessResult result = RunProcess(
        "/usr/bin/python3",
        {std::string(KS_SOURCE_DIR) + "/tests/app/read_history_export.py", kind, file.string()});
    if (result.exitCode != 0) throw std::runtime_error(result.err);
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    ReadBack back;
    for (const QJsonValue& column : object["columns"].toArray())
        back.columns.append(column.toString());
    for (const QJsonValue& row : object["rows"].toArray()) {
        back.rows.append(QStringList());
        for (const QJsonValue& cell : row.toArray())
            back.rows.back().append(cell.isNull() ? "<null>" : cell.toString());
    }
    return back;
}

// The main window over engine Alpha, its data folder holding the gapped history.
std::unique_ptr<MainWindow> OpenOverGappedHistory(WindowFixture& fixture) {
    // The tracking file is written into the Data folder before the window opens, so the window
    // finds that history when it starts.
    const std::filesystem::path db = fixture.ExeFolder() / "Data" / kTrackingFileName;
    std::filesystem::create_directories(db.parent_path());
    WriteHistory(db, GappedHistory());
    // Only Alpha is configured as an engine, yet the history also holds beta, which the table
    // shows as stopped with the note "left".
    fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "", ""}});
    return fixture.OpenWindow();
}

}  // namespace

class HistoryExportTest : public QObject {
    Q_OBJECT

private slots:
    void tableAndHistoryReadBackInEveryFormat() {
        WindowFixture fixture;
        auto window = OpenOverGappedHistory(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        // Sorting by term first and then by engine gives the order expected below, engine first
        // and term within it.
        history.View().sortByColumn(HistoryTableModel::Term, Qt::AscendingOrder);
        history.View().sortByColumn(HistoryTableModel::Engine, Qt::AscendingOrder);

        const QStringList tableColumns = {"term",   "site",        "engine", "rank",  "outcome",
                                          "change", "change note", "best",   "worst", "time"};
        // Sorted by engine (then as listed): Alpha's grey fox and red fox, then beta.
        const QString last = QString::fromStdString(FormatIsoTime(RunTime(4, 5)));
        // For red fox on Alpha the checks find 5, 8, blocked, 4 and layout-changed, so best is 4
        // and worst is 8. The change of 4 is the move from 8 to 4, passing over the blocked check,
        // and the rank is null because the last check found none.
        const Table expectedTable = {
            {"grey fox", "fox.test", "Alpha", "7", "found", "0", "<null>", "7", "7",
             QString::fromStdString(FormatIsoTime(RunTime(2, 5)))},
            {"red fox", "fox.test", "Alpha", "<null>", "layout-changed", "4", "<null>", "4", "8",
             last},
            {"red fox", "fox.test", "beta", "<null>", "stopped", "<null>", "left", "3", "3", last},
        };
        // red fox / Alpha: every check, a rank only where one was found.
        const Table expectedChecks = {{"found", "5"},
                                      {"found", "8"},
                                      {"blocked", "<null>"},
                                      {"found", "4"},
                                      {"layout-changed", "<null>"}};

        // After the sort, row 1 is red fox on Alpha, the row whose checks are exported below.
        history.View().selectRow(1);
        int files = 0;
        // Each format writes both exports and reads them back through the same reader.
        for (const std::string kind : {"csv", "xlsx", "json"}) {
            const std::filesystem::path table = fixture.ExeFolder() / ("table." + kind);
            history.ExportTable(table.string());
            const ReadBack tableBack = Read(kind, table);
            QCOMPARE(tableBack.columns, tableColumns);
            QCOMPARE(tableBack.rows, expectedTable);

            const std::filesystem::path checks = fixture.ExeFolder() / ("checks." + kind);
            history.ExportSelectedHistory(checks.string());
            const ReadBack checksBack = Read(kind, checks);
            // Only the outcome and rank columns, at positions 4 and 5, are compared.
            QCOMPARE(checksBack.columns.mid(4, 2), QStringList({"outcome", "rank"}));
            Table outcomes;
            for (const QStringList& row : checksBack.rows) outcomes.append(row.mid(4, 2));
            QCOMPARE(outcomes, expectedChecks);
            // The third check is the blocked one, and its reason column holds the HTTP status.
            QCOMPARE(checksBack.rows[2][9], QString("HTTP 429"));  // the reason
            ++files;
        }
        // Confirms that the loop ran for all three formats.
        QCOMPARE(files, 3);
        // An extension other than csv, xlsx or json is refused with an Error.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 history.ExportTable((fixture.ExeFolder() / "t.doc").string()));
    }

    void chartSavesAsPngAndSvg() {
        WindowFixture fixture;
        auto window = OpenOverGappedHistory(fixture);
        HistoryWindow& history = ShowRankHistory(*window);
        // A row is selected so that the chart has a history to draw.
        history.View().selectRow(0);
        const std::filesystem::path png = fixture.ExeFolder() / "chart.png";
        const std::filesystem::path svg = fixture.ExeFolder() / "chart.svg";
        // The same call writes a PNG or an SVG according to the file name given.
        history.SaveChart(png.string());
        history.SaveChart(svg.string());
        const QImage picture(QString::fromStdString(png.string()));
        QVERIFY(!picture.isNull());
        // A width over 100 pixels fails a blank or tiny picture.
        QVERIFY(picture.width() > 100);
        QFile drawing(QString::fromStdString(svg.string()));
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        const QByteArray text = drawing.readAll();
        QVERIFY(text.contains("<svg"));
        // The SVG must contain a drawn line, either as a path or as a polyline.
        QVERIFY(text.contains("<path") || text.contains("<polyline"));
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::HistoryExportTest)
#include "history_export_test.moc"
