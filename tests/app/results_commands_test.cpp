// The file commands from the running window: a results file saved, reopened over a grid
// and added to, its errors leaving the grid as it was, and printing to a PDF file when the
// system has no printer.
#include <QAction>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include "app/error_box.h"
#include "app/file_dialogs.h"
#include "app/progress_caption_bar.h"
#include "app/result_table_model.h"
#include "app/result_view.h"
#include "results/result_row.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace ks::test {

class ResultsCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void saveThenOpenRestoresCellsAndWidthsAndTheCommands() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        QVERIFY(!MenuCommand(*window, "&Save Results...")->isEnabled());
        AddSampleHit(*window, 3, "bird, of prey");
        AddSampleHit(*window, 12, "falcon");
        window->UpdateResultCommands();
        QVERIFY(MenuCommand(*window, "&Save Results...")->isEnabled());
        window->Grid().SetColumnWidths({50, 60, 70, 80, 90, 100});

        const QString file = QString::fromStdString((fixture.ExeFolder() / "ranks.ks").string());
        SetNextResultsFileName(file);
        MenuCommand(*window, "&Save Results...")->trigger();
        QCOMPARE(QString::fromStdString(window->Folders().KSExportFolder),
                 QString::fromStdString(fixture.ExeFolder().string()));

        MenuCommand(*window, "&Clear Results...")->trigger();
        QVERIFY(!window->Results().HoldsResult());
        QVERIFY(!MenuCommand(*window, "&Save Results...")->isEnabled());

        SetNextResultsFileName(file);
        MenuCommand(*window, "&Open Results...")->trigger();
        QCOMPARE(window->Results().Grid().RowCount(), 3);
        QVERIFY(window->Results().Grid().Cell(4, 1).find("bird, of prey") != std::string::npos);
        QCOMPARE(window->Results().Grid().Cell(1, 2), std::string("12"));
        QCOMPARE(window->Grid().ColumnWidths().mid(0, 3), QList<int>({50, 60, 70}));
        QVERIFY(MenuCommand(*window, "&Save Results...")->isEnabled());

        // A new run's rows go below the ones read back.
        AddSampleHit(*window, 7, "kestrel");
        QCOMPARE(window->Results().Grid().RowCount(), 4);
    }

    void aCorruptFileShowsItsErrorAndLeavesTheGrid() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        AddSampleHit(*window, 3, "fox");
        const std::filesystem::path bad = fixture.ExeFolder() / "bad.ks";
        WriteFile(bad, "no counts here\r\n");
        SetNextResultsFileName(QString::fromStdString(bad.string()));
        MenuCommand(*window, "&Open Results...")->trigger();
        QCOMPARE(ErrorBox::Recorded().size(), 1);
        QVERIFY2(ErrorBox::Recorded()[0].startsWith("File contains no data or corrupt file "),
                 qPrintable(ErrorBox::Recorded()[0]));
        QCOMPARE(window->Results().Grid().RowCount(), 2);
        QCOMPARE(window->Results().Grid().Cell(1, 1), std::string("3"));
    }

    void printWritesEveryRowToAPdfWhenThereIsNoPrinter() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        for (int rank = 1; rank <= 120; ++rank)
            AddSampleHit(*window, rank, "term" + std::to_string(rank));
        window->UpdateResultCommands();
        MenuCommand(*window, "&Print")->trigger();
        const QString pdf =
            QString::fromStdString(window->Folders().KSExportFolder) + "/KesScout.pdf";
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("Kestrel Scout"), qPrintable(printed.left(200)));
        QVERIFY(printed.contains("term120"));
        QVERIFY(printed.count("Search Engine") >= 2);  // the header row on every page
    }

    // Each print goes to the export folder as it is then, under a name of its own; a folder
    // that cannot take the file gives the error box and no "Printed to".
    void printsFollowTheExportFolderKeepEarlierOnesAndReportFailures() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        auto window = fixture.OpenWindow();
        AddSampleHit(*window, 1, "fox");
        window->UpdateResultCommands();
        auto* progress = Child<ProgressCaptionBar>(*window, "JvSpecialProgress1");
        const std::string first = window->Folders().KSExportFolder;
        MenuCommand(*window, "&Print")->trigger();
        MenuCommand(*window, "&Print")->trigger();
        QVERIFY(std::filesystem::file_size(first + "/KesScout.pdf") > 0);
        QVERIFY(std::filesystem::file_size(first + "/KesScout 2.pdf") > 0);
        QCOMPARE(progress->Caption(),
                 QString::fromStdString("Printed to " + first + "/KesScout 2.pdf"));

        // Saving a results file elsewhere moves the export folder; the next print follows.
        const std::filesystem::path other = fixture.ExeFolder() / "elsewhere";
        std::filesystem::create_directory(other);
        SetNextResultsFileName(QString::fromStdString((other / "saved.ks").string()));
        MenuCommand(*window, "&Save Results...")->trigger();
        MenuCommand(*window, "&Print")->trigger();
        QVERIFY(std::filesystem::exists(other / "KesScout.pdf"));

        // A folder that is gone: the error box, and the caption still names the last print.
        std::filesystem::remove_all(other);
        ErrorBox::SetRecording(true);
        MenuCommand(*window, "&Print")->trigger();
        QCOMPARE(ErrorBox::Recorded().size(), 1);
        QVERIFY2(ErrorBox::Recorded()[0].startsWith(
                     QString::fromStdString("Cannot Create " + (other / "KesScout.pdf").string())),
                 qPrintable(ErrorBox::Recorded()[0]));
        QCOMPARE(progress->Caption(),
                 QString::fromStdString("Printed to " + (other / "KesScout.pdf").string()));
    }
};

}  // namespace ks::test

QTEST_MAIN(ks::test::ResultsCommandsTest)
#include "results_commands_test.moc"
