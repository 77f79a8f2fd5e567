// The script update dialog on an offscreen display, against a local FTP server.
#include "app/remote_update_form.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/engine_pane.h"
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/message_form.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

namespace ks {

namespace fs = std::filesystem;

// The log of a run that replaces the catalogue, line by line, as LogLines() returns it.
const QStringList kReplacedLog = {"Wait...",           "Connecting to Quorvane ftp site",
                                  "Connected",         "Retrieving file information",
                                  "Getting SE3 Table", "Getting SE3 Index",
                                  "Getting SE3 Memos", "Decompressing new data",
                                  "Disconnecting",     "Done"};

// The shipped catalogue in the data folder, the update tests' own one (Heron, Osprey) on
// the server, and settings pointing at it.
struct UpdateSetup {
    // The server is made before its port can be written, and the store opens the copied settings
    // before the network entries are set.
    UpdateSetup() {
        fs::create_directories(data);
        for (const char* file : {"SE3.DAT", "SE3.IDX", "SE3.BLB"})
            fs::copy_file(ShippedCatalogueFolder() / file, data / file);
        fs::create_directories(dir / "server");
        for (const char* archive : {"SE3DAT.ZIP", "SE3IDX.ZIP", "SE3BLB.ZIP"})
            fs::copy_file(fs::path(KS_UPDATE_CATALOGUE_DIR) / archive, dir / "server" / archive);
        server = std::make_unique<test::FtpServer>(dir / "server");
        fs::copy_file(ShippedSettingsFile(), dir / "settings.ini");
        settings = std::make_unique<SettingsStore>(dir / "settings.ini");
        settings->Write(kNetworkKey, "FTPHost", "127.0.0.1");
        settings->Write(kNetworkKey, "FTPPort", std::to_string(server->Port()));
        settings->Write(kNetworkKey, "FTPKSUserName", test::FtpServer::kUser);
        settings->Write(kNetworkKey, "FTPKSPassword", test::FtpServer::kPassword);
    }

    // Reads the engine names of the catalogue now in the data folder; after an update they are
    // Heron and Osprey.
    std::vector<std::string> Engines() const {
        return Catalogue(data / "SE3.DAT").EngineNames(kAllCountries);
    }

    // Declared first, so the data member's initializer can use it.
    test::TempDir dir;
    const fs::path data = dir / "data";
    std::unique_ptr<test::FtpServer> server;
    std::unique_ptr<SettingsStore> settings;
};

// Ends a dialog that never closes by itself, so that a fault fails the test instead of
// hanging it.
void GuardAgainstHanging(QDialog& dialog, bool& hung) {
    // Parented to the dialog so it goes away with it; after 60 s it records whether the dialog was
    // still open and ends it with -1.
    QTimer::singleShot(60000, &dialog, [&dialog, &hung] {
        hung = dialog.isVisible();
        dialog.done(-1);
    });
}

class RemoteUpdateFormTest : public QObject {
    Q_OBJECT
private slots:
    void autoRunUpdatesAndClosesByItself() {
        UpdateSetup setup;
        TRemoteUpdateForm form(nullptr, *setup.settings, setup.data);
        // With auto-run the update starts by itself once shown and the dialog closes when it ends.
        form.SetAutoRun(true);
        QCOMPARE(form.windowTitle(), QString("Remote Script Update"));
        QCOMPARE(form.size(), QSize(268, 143));

        bool idleAtShow = true;
        // Fires once exec has started: both buttons must already be disabled by then.
        QTimer::singleShot(0, &form, [&] {
            idleAtShow = form.RunButton()->isEnabled() || form.CloseButton()->isEnabled();
        });
        QSignalSpy finished(&form, &TRemoteUpdateForm::RunFinished);
        bool hung = false;
        GuardAgainstHanging(form, hung);

        const int result = form.exec();
        QVERIFY(!hung);
        // A self-closing dialog ends as Rejected; -1 would mean the guard fired.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!idleAtShow);
        QCOMPARE(finished.count(), 1);
        // RunFinished fires once, carrying the outcome Replaced.
        QCOMPARE(finished.first().first().value<UpdateOutcome>(), UpdateOutcome::Replaced);
        QCOMPARE(form.LogLines(), kReplacedLog);
        QCOMPARE(form.ProgressBar()->value(), 100);
        QVERIFY(form.RunButton()->isEnabled() && form.CloseButton()->isEnabled());
        QCOMPARE(setup.Engines(), (std::vector<std::string>{"Heron", "Osprey"}));
        // A new store reads from disk: the run recorded FTPLastSE3.
        QVERIFY(!SettingsStore(setup.dir / "settings.ini").Read(kNetworkKey, "FTPLastSE3").empty());
    }

    void withNoServerSetItNamesTheSettingToFill() {
        UpdateSetup setup;
        // An empty host makes Run report an error instead of starting.
        setup.settings->Write(kNetworkKey, "FTPHost", "");
        ErrorBox::SetRecording(true);
        TRemoteUpdateForm form(nullptr, *setup.settings, setup.data);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.RunButton(), Qt::LeftButton);
        QVERIFY(!form.Running());
        // The error names the setting, its section and the full path of the settings file in use.
        const QString expected = "No update server is set. Fill in FTPHost in [Network] of " +
                                 QString::fromStdString((setup.dir / "settings.ini").string()) +
                                 " with the server's name.";
        QCOMPARE(ErrorBox::Recorded(), QStringList{expected});
        QVERIFY(form.RunButton()->isEnabled() && form.CloseButton()->isEnabled());
        ErrorBox::SetRecording(false);
    }

    void escDuringARunClosesOnceItHasEnded() {
        UpdateSetup setup;
        TRemoteUpdateForm form(nullptr, *setup.settings, setup.data);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.RunButton(), Qt::LeftButton);
        QVERIFY(form.Running());
        QVERIFY(!form.RunButton()->isEnabled() && !form.CloseButton()->isEnabled());
        form.close();  // the title bar's close does nothing during a run
        QVERIFY(form.isVisible());
        // Escape during a run must not close the dialog while it runs; once the run ends it
        // closes, and QTRY waits up to 60 s for that.
        QTest::keyClick(&form, Qt::Key_Escape);
        if (form.Running()) QVERIFY(form.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 60000);
        QCOMPARE(form.LogLines().last(), QString("Done"));
        QCOMPARE(setup.Engines(), (std::vector<std::string>{"Heron", "Osprey"}));
    }

    // "Update Scripts..." in the main window: the dialog runs, and once it is closed the
    // engine list comes from the new catalogue.
    void updateScriptsRefillsTheEngineList() {
        UpdateSetup setup;
        // Folders point at the test's own copies; ExeFolder and DataFolder end with a slash.
        setup.settings->Write(kFileLocationsKey, "ExeFolder", (setup.dir / "app/").string());
        setup.settings->Write(kFileLocationsKey, "DataFolder", setup.data.string() + "/");
        setup.settings->Write(kFileLocationsKey, "KSExportFolder", setup.dir.Path().string());
        ErrorBox::SetRecording(true);
        MainWindow window(SessionFiles{setup.dir / "settings.ini", {}});
        QVERIFY(!window.TerminateRequested());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget* engines = window.Engines().EngineList();
        // Before the update the list comes from the shipped catalogue, which holds Bing.
        QVERIFY(!engines->findItems("Bing", Qt::MatchExactly).isEmpty());

        // Drives the modal dialog once it is up: Run, and Close when the run has ended.
        bool ran = false;
        // click() on the main window's button blocks in the modal dialog, so a 50 ms timer does
        // the driving: it waits while a run is on, clicks Run first and Close afterwards.
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, [&] {
            auto* form = qobject_cast<TRemoteUpdateForm*>(QApplication::activeModalWidget());
            if (!form || form->Running()) return;
            if (!ran) {
                ran = true;
                form->RunButton()->click();
            } else {
                form->CloseButton()->click();
            }
        });
        driver.start();
        window.findChild<QPushButton*>("JvXPButton3")->click();
        // Stopped only after the dialog has closed and click() has returned.
        driver.stop();

        QVERIFY(ran);
        QStringList names;
        for (int row = 0; row < engines->count(); ++row) names << engines->item(row)->text();
        QCOMPARE(names, (QStringList{"Heron", "Osprey"}));
        // No error was recorded during the refill.
        QVERIFY(ErrorBox::Recorded().isEmpty());
        window.close();
    }

    // A first start where no catalogue can be installed and the update server cannot be
    // reached: the offer, then (on OK) the update running by itself, the warning, and the
    // end; on Cancel start-up goes on.
    void firstStartWithoutScripts_data() {
        // Each row gives the offer's button, the message titles expected in order, and whether the
        // update ran and start-up ended.
        QTest::addColumn<int>("button");  // of the offer: 0 OK, 1 Cancel
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("updateShown");
        QTest::addColumn<bool>("terminated");
        // On OK the update runs, fails, and its warning follows; start-up then ends. On Cancel
        // only the offer shows and start-up continues.
        QTest::newRow("OK") << 0 << QStringList{"Warning", "Script File Warning"} << true << true;
        QTest::newRow("Cancel") << 1 << QStringList{"Warning"} << false << false;
    }

    void firstStartWithoutScripts() {
        QFETCH(int, button);
        QFETCH(QStringList, captions);
        QFETCH(bool, updateShown);
        QFETCH(bool, terminated);
        UpdateSetup setup;
        // With the server stopped the update's connection fails; a plain file named blocked makes
        // the data folder under it impossible to create.
        setup.server->Stop();
        // A data folder that cannot be made: the shipped catalogue cannot be installed.
        test::WriteFile(setup.dir / "blocked", "a file, not a folder");
        setup.settings->Write(kFileLocationsKey, "ExeFolder", (setup.dir / "app/").string());
        setup.settings->Write(kFileLocationsKey, "DataFolder",
                              (setup.dir / "blocked/data/").string());
        setup.settings->Write(kFileLocationsKey, "KSExportFolder", setup.dir.Path().string());
        ErrorBox::SetRecording(true);

        QStringList seen;
        QStringList updateLog;
        QObject* watched = nullptr;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* message = qobject_cast<TMessageForm*>(modal)) {
                seen << message->windowTitle();
                // The first message gets the row's button; every later one gets OK.
                message->Button(seen.size() == 1 ? button : 0)->click();
            } else if (auto* form = qobject_cast<TRemoteUpdateForm*>(modal);
                       form && form != watched) {
                watched = form;
                // Copies the log when RunFinished fires.
                connect(form, &TRemoteUpdateForm::RunFinished,
                        [&updateLog, form] { updateLog = form->LogLines(); });
            }
        });
        driver.start();
        // The first-start flow runs inside the constructor, modal dialogs included, so the driver
        // must already be running.
        MainWindow window(SessionFiles{setup.dir / "settings.ini", {}});
        driver.stop();

        QCOMPARE(seen, captions);
        QCOMPARE(window.TerminateRequested(), terminated);
        QCOMPARE(!updateLog.isEmpty(), updateShown);
        if (updateShown) {
            // A failed run logs four lines: the third starts with "Connect FAILED " and the last
            // is Done.
            QCOMPARE(updateLog.size(), 4);
            QVERIFY(updateLog[2].startsWith("Connect FAILED "));
            QCOMPARE(updateLog.last(), QString("Done"));
        }
    }
};

}  // namespace ks

// The moc include supplies the Q_OBJECT code of a class declared in this .cpp.
QTEST_MAIN(ks::RemoteUpdateFormTest)
#include "remote_update_form_test.moc"
