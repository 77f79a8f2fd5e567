// What the window keeps between starts in FORM.INI (histories, column widths, placement),
// the history rule of the input boxes, and the single-instance guard of the program.
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "app/error_box.h"
#include "app/form_ini.h"
#include "app/history_combo.h"
#include "app/result_view.h"
#include "platform/single_instance.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace ks::test {

class PersistenceTest : public QObject {
    Q_OBJECT

private slots:
    void historiesWidthsAndPlacementSurviveARestart() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        {
            auto window = fixture.OpenWindow();
            auto* term = Child<HistoryCombo>(*window, "LUCombo1");
            // Each text is committed when focus moves to the other box; "FOX" counts as the
            // existing "fox" and does not move it ahead, and the empty text adds nothing, leaving
            // owl, fox.
            for (const char* text : {"fox", "owl", "FOX", ""}) {
                term->setFocus();
                term->setEditText(text);
                Child<QComboBox>(*window, "LUCombo2")->setFocus();
            }
            QCOMPARE(term->History(), QStringList({"owl", "fox"}));
            window->Grid().SetColumnWidths({50, 60, 70, 80, 90, 100});
            window->resize(720, 560);
            window->close();
        }
        const std::string ini = ReadFile(fixture.ExeFolder() / "FORM.INI");
        // Closing writes FORM.INI: history slots run to Item15 with the unused ones empty, and
        // Maximized=0 for a window closed in normal state.
        QVERIFY(ini.find("[ZephrST]\nItem1=owl\nItem2=fox\nItem3=\n") != std::string::npos);
        QVERIFY(ini.find("Item15=\n") != std::string::npos);
        QVERIFY(ini.find("[ZephrURLGrid]\nCol0=50\nCol1=60\nCol2=70\nCol3=80\nCol4=90\n") !=
                std::string::npos);
        QVERIFY(ini.find("Maximized=0") != std::string::npos);

        auto window = fixture.OpenWindow();
        QCOMPARE(Child<HistoryCombo>(*window, "LUCombo1")->History(), QStringList({"owl", "fox"}));
        QCOMPARE(Child<HistoryCombo>(*window, "LUCombo2")->History(), QStringList());
        // Only the first five widths are compared, matching the Col0 to Col4 checked in the file.
        QCOMPARE(window->Grid().ColumnWidths().mid(0, 5), QList<int>({50, 60, 70, 80, 90}));
        QCOMPARE(window->size(), QSize(720, 560));
    }

    // The catalogue file is garbage, so start-up reports an error, yet closing must write back the
    // saved histories and widths rather than empty ones.
    void aStartWhoseCatalogueFailsKeepsTheSavedHistoriesAndWidths() {
        WindowFixture fixture;
        const std::string saved =
            "[ZephrST]\nItem1=owl\n[ZephrURL]\nItem1=fox.test\n[ZephrURLGrid]\nCol0=50\n";
        WriteFile(fixture.ExeFolder() / "FORM.INI", saved);
        WriteFile(fixture.ExeFolder() / "SE3.DAT", "not a catalogue");
        {
            auto window = fixture.OpenWindow();
            QVERIFY(!ErrorBox::Recorded().isEmpty());
            window->close();
        }
        const std::string ini = ReadFile(fixture.ExeFolder() / "FORM.INI");
        QVERIFY2(ini.find("[ZephrST]\nItem1=owl\n") != std::string::npos, ini.c_str());
        QVERIFY(ini.find("[ZephrURL]\nItem1=fox.test\n") != std::string::npos);
        QVERIFY(ini.find("Col0=50\n") != std::string::npos);
        QVERIFY(ini.find("[KSForm]") != std::string::npos);  // the placement is still kept
    }

    void aWindowClosedMaximizedReopensMaximizedWithItsRestoredSize() {
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        {
            auto window = fixture.OpenWindow();
            window->resize(700, 540);
            // Waits for the resize to land before maximizing, so the size kept for normal state is
            // 700x540, which showNormal restores after the reopen.
            QTRY_COMPARE(window->size(), QSize(700, 540));
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            window->close();
        }
        const std::string ini = ReadFile(fixture.ExeFolder() / "FORM.INI");
        QVERIFY(ini.find("Maximized=1") != std::string::npos);
        auto window = fixture.OpenWindow();
        QTRY_VERIFY(window->isMaximized());
        window->showNormal();
        QTRY_COMPARE(window->size(), QSize(700, 540));
    }

    void historyHoldsFifteenNewestFirst() {
        // Seventeen commits into a box holding fifteen: newest at index 0, so "term 1" and "term
        // 2" fall off the end.
        HistoryCombo box(Qt::CopyAction);
        for (int i = 1; i <= 17; ++i) {
            box.setEditText(QString("term %1").arg(i));
            // A focus-out is what commits the edit text to the history.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(&box, &out);
        }
        QCOMPARE(box.count(), 15);
        QCOMPARE(box.itemText(0), QString("term 17"));
        QCOMPARE(box.itemText(14), QString("term 3"));
    }

    void historyLoadStopsAtTheFirstEmptySlotAndSavesFifteen() {
        TempDir dir;
        WriteFile(dir / "FORM.INI",
                  "[ZephrST]\nItem1=a\nItem2=b\nItem3=\nItem4=d\n[ZephrURLGrid]\nCol0=10\n");
        FormIni ini(dir / "FORM.INI");
        // Loading stops at the empty Item3, so "d" in Item4 is never read.
        QCOMPARE(ini.History("ZephrST"), QStringList({"a", "b"}));
        // Columns missing from the file take the default given, 64; only Col0 is stored.
        QCOMPARE(ini.ColumnWidths(64), QList<int>({10, 64, 64, 64, 64, 64}));
        QStringList seventeen;
        for (int i = 1; i <= 17; ++i) seventeen << QString::number(i);
        ini.SetHistory("ZephrURL", seventeen);  // the last fifteen
        ini.Save();
        // Saved from "3" through "17", so the first entry read back is "3".
        QCOMPARE(FormIni(dir / "FORM.INI").History("ZephrURL").front(), QString("3"));
        QCOMPARE(FormIni(dir / "FORM.INI").History("ZephrURL").size(), 15);
    }

    void placementIsClampedToTheScreen() {
        const QRect screen(0, 0, 1024, 768);
        // Right edge 900+694=1594 passes 1024, so left becomes 1024-694=330; likewise top becomes
        // 768-514=254. A rect already inside is left as it is.
        QCOMPARE(ClampToScreen(QRect(900, 700, 694, 514), screen), QRect(330, 254, 694, 514));
        QCOMPARE(ClampToScreen(QRect(10, 20, 694, 514), screen), QRect(10, 20, 694, 514));
        TempDir dir;
        WriteFile(dir / "FORM.INI",
                  "[KSForm]\nLeft=10\nTop=20\nRight=810\nBottom=620\nMaximized=1\n");
        const FormIni::Placement placement =
            FormIni(dir / "FORM.INI").WindowPlacement(QRect(0, 0, 694, 514));
        // Right and Bottom are edges: 810-10 gives width 800, 620-20 height 600.
        QCOMPARE(placement.normal, QRect(10, 20, 800, 600));
        QVERIFY(placement.maximized);
        // A missing file yields the default rect passed in.
        QCOMPARE(FormIni(dir / "nothing.ini").WindowPlacement(QRect(0, 0, 694, 514)).normal,
                 QRect(0, 0, 694, 514));
    }

    void aSecondInstanceEndsAtOnceWithExitZero() {
        TempDir runtime;
        // The lock lives under XDG_RUNTIME_DIR, here a fresh owner-only directory, so the test
        // neither meets nor leaves the lock of a real instance.
        std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
        SingleInstance first;
        QVERIFY(first.Acquired());
        // While first holds the lock, a second guard in the same process fails.
        QVERIFY(!SingleInstance().Acquired());

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KESTREL_SCOUT_SETTINGS",
                   QString::fromStdString((runtime / "never-created.ini").string()));
        second.setProcessEnvironment(env);
        second.start(KS_WINDOW_PROGRAM, {});
        // Waits up to ten seconds; the program must exit normally with code 0.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!std::filesystem::exists(runtime / "never-created.ini"));
    }

    void aLockLeftByADeadProcessIsTakenOver() {
        TempDir runtime;
        std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
        // A lock file naming a process that no longer exists.
        QProcess gone;
        // A short-lived child gives a pid whose process has ended once waitForFinished returns.
        gone.start("sleep", {"0.1"});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // The lock holds pid, program name and host name, one per line.
        WriteFile(runtime / "KestrelScout.lock", std::to_string(pid) + "\nkestrel-scout\n" +
                                                     QSysInfo::machineHostName().toStdString() +
                                                     "\n");
        // The guard finds the named process gone and takes the lock.
        QVERIFY(SingleInstance().Acquired());
    }
};

}  // namespace ks::test

// Builds the application and runs the private slots in order.
QTEST_MAIN(ks::test::PersistenceTest)
#include "persistence_test.moc"
