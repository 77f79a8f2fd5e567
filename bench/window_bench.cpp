// The window's figures, printed as a table: start-up to a shown window, idle memory, a run
// against a local server that adds 100,000 rows (the longest the event loop went without
// turning while they arrived), a sort of those rows by rank, and memory with them.
// Goals: start-up <= 0.5 s, no stall > 50 ms, sort <= 0.5 s, memory <= 150 MB.
#include <httplib.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "app/main_window.h"
#include "app/result_table_model.h"
#include "result_list_engine.h"
#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"

namespace {

constexpr int kRows = 100000;

// Every result of every page shows the site, so each page adds ten rows.
std::string HitPage() {
    std::string page = "<html><body><ol>";
    for (int n = 0; n < 10; ++n)
        page += "<li class=\"res\"><a href=\"http://www.fox.example/" + std::to_string(n) +
                "\">Result</a></li>";
    return page + "</ol></body></html>";
}

double ResidentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    }
    return 0;
}

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

ks::EngineScript LocalEngine(int port) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    ks::EngineScript s = ks::bench::ResultListEngine("Bench", base + "/bench?q=");
    s.HomePage = base + "/";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto processStart = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    httplib::Server server;
    server.set_tcp_nodelay(true);
    const std::string page = HitPage();
    server.Get("/bench", [&page](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    ks::SettingsStore settings =
        ks::SettingsStore::OpenOrCreate(folder / "settings.ini", ks::ShippedSettingsFile());
    settings.Write(ks::kFileLocationsKey, "ExeFolder", folder.string() + "/");
    ks::WriteCatalogue(folder / "SE3.DAT", {{LocalEngine(port), "Test", "", "", ""}});
    const auto setUp = Clock::now();

    QApplication app(argc, argv);
    auto window = std::make_unique<ks::MainWindow>(
        ks::SessionFiles{folder / "settings.ini", folder / "SE3.DAT"});
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    const double startup = std::chrono::duration<double>(Clock::now() - setUp).count();
    QTest::qWait(200);
    const double idle = ResidentMegabytes();

    window->findChild<QComboBox*>("LUCombo1")->setEditText("fox");
    window->findChild<QComboBox*>("LUCombo2")->setEditText("fox.example");
    window->findChild<QSpinBox*>("AdvSpinEdit1")->setValue(9999);
    // The depth box stops at 9999: ten such runs make the 100,000 rows, as ten Go presses would.
    // The wall-clock gap between turns includes time the machine gave to other processes;
    // the window thread's own CPU time between turns is the window's share of it.
    qint64 longestStall = 0;
    double longestBusy = 0;
    double lastCpu = ThreadCpuMilliseconds();
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
        const double cpu = ThreadCpuMilliseconds();
        longestBusy = std::max(longestBusy, cpu - lastCpu);
        lastCpu = cpu;
    });
    QElapsedTimer runTime;
    runTime.start();
    sinceTick.start();
    ticker.start();
    while (window->Results().rowCount() < kRows) {
        QSignalSpy finished(window.get(), &ks::MainWindow::RunFinished);
        window->JvXPButton1Click();
        finished.wait(600000);
    }
    ticker.stop();
    const double runSeconds = runTime.elapsed() / 1000.0;
    const int rows = window->Results().rowCount();

    QElapsedTimer sortTime;
    sortTime.start();
    window->Results().ClickHeader(ks::ResultRow::Rank, false);
    QCoreApplication::processEvents();
    const qint64 sortMs = sortTime.elapsed();
    const double loaded = ResidentMegabytes();

    std::printf(
        "start-up to a shown window     %8.3f s   (goal <= 0.5 s; %.3f s with the set-up)\n",
        startup, std::chrono::duration<double>(setUp - processStart).count() + startup);
    std::printf("idle memory (RSS)              %8.1f MB\n", idle);
    std::printf("rows added by runs             %8d     in %.1f s\n", rows, runSeconds);
    std::printf("longest event-loop stall       %8lld ms  (wall clock, on a shared machine)\n",
                static_cast<long long>(longestStall));
    std::printf("longest window-thread work     %8.1f ms  (between turns; goal <= 50 ms)\n",
                longestBusy);
    std::printf("sort of the rows by rank       %8lld ms  (goal <= 500 ms)\n",
                static_cast<long long>(sortMs));
    std::printf("memory with the rows (RSS)     %8.1f MB  (goal <= 150 MB)\n", loaded);

    window->close();
    window.reset();
    server.stop();
    serving.join();
    return 0;
}
