// "Run Now": the tracking list checked once on a worker thread, as `track run` does. The
// run's reports come back as queued calls; each check lands in the table as it ends.
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <thread>

#include "app/error_box.h"
#include "app/history_table_model.h"
#include "app/history_window.h"
#include "app/run_report_queue.h"
#include "search/http_client.h"
#include "search/run_session.h"
#include "tracking/track_run.h"
#include "tracking/tracking_settings.h"

namespace ks {
namespace {

// Runs on the run's workers (one call at a time); hands every report to the window.
class WindowTrackObserver : public TrackObserver {
public:
    // Keeps the queue and the callback that the posted calls run.
    WindowTrackObserver(RunReportQueue& reports,
                        std::function<void(CheckRecord, size_t, size_t)> ended)
        : m_reports(reports), m_ended(std::move(ended)) {}

    void CheckRecorded(const CheckRecord& check, size_t done, size_t total) override {
        // The closure holds its own copy of the check, which outlives the worker's record and
        // reaches the window through `m_reports`.
        m_reports.Post([ended = m_ended, check, done, total] { ended(check, done, total); });
    }

private:
    RunReportQueue& m_reports;
    std::function<void(CheckRecord, size_t, size_t)> m_ended;
};

// What the run stands on, read on the window's thread from the session's settings; the
// workers then touch nothing of the session.
TrackServices WindowTrackServices(RunSession& session, const std::atomic<bool>& stop) {
    // Filled in by `ReadHttpClientConfig` as an out parameter.
    int32_t retryLimit = 0;
    const HttpClientConfig config = ReadHttpClientConfig(session.Settings(), retryLimit);
    TrackServices services;
    RunSession::WorkerCatalogues catalogues = session.CataloguesForWorkers();
    services.openCatalogue = std::move(catalogues.open);
    services.readSetting = std::move(catalogues.readSetting);
    // Config and limit are captured by value, the stop flag by reference. Every client it makes is
    // told the retry limit and watches the window's `m_stop`, so Stop also ends a fetch in
    // progress.
    services.makeClient = [config, retryLimit,
                           &stop](int32_t& limit) -> std::unique_ptr<PageFetcher> {
        limit = retryLimit;
        auto client = std::make_unique<HttpClient>(config);
        client->WatchStop(stop);
        return client;
    };
    services.suspensions = session.Suspensions();
    // An engine's delay ends early on Stop.
    services.sleep = [&stop](int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Polls every 20 ms, so after Stop a 1000 ms delay ends within about 20 ms.
        while (!stop && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    return services;
}

}  // namespace

void HistoryWindow::RunNow() {
    // Ignored while a run goes on or when the list is empty.
    if (Running() || m_model->rowCount() == 0) return;
    TrackRunOptions options;
    TrackServices services;
    try {
        // Settings are read before the progress bar changes, so a failure leaves the window idle.
        options.archiveBudgetBytes = ReadTrackingSettings(m_session.Settings()).pageArchiveBytes;
        services = WindowTrackServices(m_session, m_stop);
    } catch (const std::exception& error) {
        ErrorBox::Show(this, QString::fromUtf8(error.what()));
        return;
    }
    // Cleared again here because a previous Stop or `EndRunAndWait` left it set.
    m_stop = false;
    // A first guess; each report then sets the range from the run's own total.
    m_progress->setRange(0, m_model->rowCount());
    m_progress->setValue(0);
    m_progress->show();
    m_status->setText("Running...");
    // The worker gets the database path and opens its own `TrackingDb`, which must already exist,
    // instead of sharing `m_db` with the window's thread.
    m_worker = std::thread([this, file = m_db.File(), options, services]() mutable {
        WindowTrackObserver observer(*m_reports,
                                     [this](CheckRecord check, size_t done, size_t total) {
                                         CheckEnded(check, done, total);
                                     });
        std::string error;
        try {
            TrackingDb db(file, TrackingDb::Opening::MustExist);
            RunTracking(db, options, services, observer, m_stop);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        // Posted on every outcome; an empty error means the run finished or was stopped.
        m_reports->Post([this, error] { RunEnded(error); });
    });
    // `m_worker` is joinable by now, so `Running()` is true and only Stop stays enabled.
    UpdateCommands();
}

// Only raises the flag; the worker winds down and its posted `RunEnded` resets the window.
void HistoryWindow::StopRun() { m_stop = true; }

// Runs where the queue delivers, once per recorded check. A check whose item is no longer listed
// only moves the progress and status.
void HistoryWindow::CheckEnded(const CheckRecord& check, size_t done, size_t total) {
    m_progress->setRange(0, static_cast<int>(total));
    m_progress->setValue(static_cast<int>(done));
    m_status->setText(QString::fromStdString(check.engine + ": " + check.term + " / " + check.site +
                                             ": " + OutcomeName(check.outcome)));
    if (const auto item = m_db.ListedItem(check.term, check.site, check.engine))
        m_model->UpdateRow(LoadHistoryRow(m_db, *item));
}

void HistoryWindow::RunEnded(const std::string& error) {
    // The worker has posted this call as its last step, so the join is short. The thread is
    // already joined when `EndRunAndWait` ran first.
    if (m_worker.joinable()) m_worker.join();
    m_progress->hide();
    // An error wins over Stop in the status text.
    m_status->setText(error.empty() ? (m_stop ? "Stopped" : "Done") : "Ended by an error");
    ShowAlerts();
    UpdateChart();
    UpdateCommands();
    // Emitted after `UpdateCommands`, so listeners see `Running()` false.
    emit RunFinished();
    if (!error.empty()) ErrorBox::Show(this, QString::fromUtf8(error));
}

// Blocks the window's thread until the worker returns; its last reports stay queued.
void HistoryWindow::EndRunAndWait() {
    if (!m_worker.joinable()) return;
    m_stop = true;
    m_worker.join();
}

}  // namespace ks
