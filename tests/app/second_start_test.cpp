// The window program as a desktop starts it: a results file on its command line, a later
// start handing its file to the running window, --help and --version on the terminal, and
// results files known to the desktop as their own type.
#include <QLocalSocket>
#include <QMimeDatabase>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app/instance_handoff.h"
#include "app/result_table_model.h"
#include "app/window_arguments.h"
#include "platform/single_instance.h"
#include "results/result_row.h"
#include "results/results_file.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace ks::test {

class SecondStartTest : public QObject {
    Q_OBJECT

private:
    // A runtime folder of the test's own, as the user's session gives one.
    static void OwnRuntimeFolder(const TempDir& runtime) {
        std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    }

private slots:
    void helpAndVersionAnswerBeforeAnyWindowOrLock() {
        TempDir runtime;
        OwnRuntimeFolder(runtime);
        const std::pair<const char*, const char*> cases[] = {
            {"--help", "Usage: kestrel-scout [FILE.ks]\n"},
            {"--version", "kestrel-scout "},
        };
        for (const auto& [option, start] : cases) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.remove("QT_QPA_PLATFORM");  // no display at all: it must not be needed
            program.setProcessEnvironment(env);
            program.start(KS_WINDOW_PROGRAM, {option});
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitCode(), 0);
            QVERIFY2(program.readAllStandardOutput().startsWith(start), option);
        }
        QVERIFY(std::filesystem::is_empty(runtime.Path()));
    }

    void argumentsAreOneResultsFileMadeAbsolute() {
        QCOMPARE(ParseWindowArguments({"kestrel-scout"}).file, QString());
        const WindowArguments relative = ParseWindowArguments({"kestrel-scout", "runs/a.ks"});
        QVERIFY(relative.error.isEmpty());
        QCOMPARE(relative.file, QDir::current().absoluteFilePath("runs/a.ks"));
        QCOMPARE(ParseWindowArguments({"kestrel-scout", "--", "-odd.ks"}).file,
                 QDir::current().absoluteFilePath("-odd.ks"));
        for (const QStringList& bad : {QStringList{"kestrel-scout", "--bogus"},
                                       QStringList{"kestrel-scout", "a.ks", "b.ks"}}) {
            const QString error = ParseWindowArguments(bad).error;
            QVERIFY2(error.endsWith("Try 'kestrel-scout --help'.\n"), qPrintable(error));
        }
    }

    // A later start's file opens in the running window as File > Open would open it.
    void aHandedFileOpensInTheRunningWindow() {
        TempDir runtime;
        OwnRuntimeFolder(runtime);
        WindowFixture fixture;
        fixture.WriteEngines({{LocalEngine(fixture.Server(), "Alpha"), "DE", ""}});
        ResultGrid grid;
        grid.AddResultRow(MakeResultRow(
            {6, 1, "fox.test", "fox", "http://se.test/?q=x", "Alpha", "http://se.test/"},
            "12/05/2024"));
        const std::filesystem::path file = fixture.ExeFolder() / "runs" / "handed.ks";
        std::filesystem::create_directories(file.parent_path());
        SaveResultsFile(grid, file.string());

        auto window = fixture.OpenWindow();
        HandoffServer server;
        connect(&server, &HandoffServer::Requested, window.get(), &MainWindow::OpenHandedFile);
        QVERIFY(server.Listen());
        QVERIFY(HandOffToRunningInstance(QString::fromStdString(file.string())));
        QTRY_VERIFY(window->Results().HoldsResult());
        QCOMPARE(window->Results().Grid().Cell(ResultRow::Rank, 1), std::string("6"));
        QCOMPARE(window->Folders().KSExportFolder, file.parent_path().string());
    }

    // Only a file path is taken: anything else a local program might send is dropped.
    void theHandoffTakesOnlyAbsolutePaths() {
        TempDir runtime;
        OwnRuntimeFolder(runtime);
        HandoffServer server;
        QVERIFY(server.Listen());
        QSignalSpy requested(&server, &HandoffServer::Requested);
        const QByteArray sent[] = {
            "relative/path.ks\n", "/with\x01control.ks\n", QByteArray(10000, 'a').prepend('/'),
            "/no/line/end.ks",    "/good/one.ks\n",        "\n"};
        for (const QByteArray& bytes : sent) {
            QLocalSocket socket;
            socket.connectToServer(SingleInstance::RuntimePath("KestrelScout.socket"));
            QVERIFY(socket.waitForConnected(3000));
            socket.write(bytes);
            QVERIFY(socket.waitForBytesWritten(3000));
            socket.disconnectFromServer();
            QTest::qWait(50);
        }
        QTRY_COMPARE(requested.size(), 2);
        QCOMPARE(requested[0][0].toString(), QString("/good/one.ks"));
        QCOMPARE(requested[1][0].toString(), QString());  // only the window comes forward
    }

    // The shipped type: "*.ks" is a Kestrel Scout results file, not a Java key store, and
    // the desktop entry opens it.
    void resultsFilesAreTheirOwnFileType() {
        TempDir data;
        std::filesystem::create_directories(data / "mime" / "packages");
        std::filesystem::copy_file(KS_SHARE_DIR "/kestrel-scout-results.xml",
                                   data / "mime" / "packages" / "kestrel-scout-results.xml");
        QProcess query;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_DIRS", QString::fromStdString(data.Path().string()) + ":/usr/share");
        query.setProcessEnvironment(env);
        query.start(QCoreApplication::applicationFilePath(), {"--mime-type-of", "results.ks"});
        QVERIFY(query.waitForFinished(10000));
        QCOMPARE(query.readAllStandardOutput().trimmed(),
                 QByteArray("application/x-kestrel-scout-results"));

        const std::string entry = ReadFile(KS_SHARE_DIR "/kestrel-scout.desktop");
        QVERIFY(entry.find("\nMimeType=application/x-kestrel-scout-results;\n") !=
                std::string::npos);
        QVERIFY(entry.find("\nExec=kestrel-scout %f\n") != std::string::npos);
    }
};

}  // namespace ks::test

int main(int argc, char** argv) {
    // The type lookup runs in a child of its own, since the MIME database is read once per
    // process, with the data folders it found at its start.
    if (argc == 3 && QByteArray(argv[1]) == "--mime-type-of") {
        QCoreApplication app(argc, argv);
        std::puts(qPrintable(
            QMimeDatabase().mimeTypeForFile(argv[2], QMimeDatabase::MatchExtension).name()));
        return 0;
    }
    QApplication app(argc, argv);
    ks::test::SecondStartTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "second_start_test.moc"
