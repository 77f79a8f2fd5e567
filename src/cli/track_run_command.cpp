// track run: every item of the list checked once, engines on different hosts in parallel.
#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/tracking_context.h"
#include "search/http_client.h"
#include "tracking/track_run.h"
#include "tracking/tracking_settings.h"

namespace ks {
namespace {

// A progress line on a terminal; each unread check as one line, always.
class ConsoleTrackObserver : public TrackObserver {
public:
    // Decided once per run. On a terminal, progress is redrawn in place with a carriage return and
    // an erase-line; elsewhere only unread checks are written.
    ConsoleTrackObserver() : m_terminal(isatty(STDERR_FILENO)) {}

    void RunStarted(size_t checks, size_t hosts) override {
        if (m_terminal)
            std::cerr << "\r\033[K" << checks << " checks on " << hosts << " hosts" << std::flush;
    }
    void CheckRecorded(const CheckRecord& check, size_t done, size_t total) override {
        // An unread check first erases the progress line so its message gets a line of its own.
        // The progress is then redrawn below it.
        if (!IsRead(check.outcome)) {
            if (m_terminal) std::cerr << "\r\033[K";
            std::cerr << check.engine << ": " << check.term << " / " << check.site << ": "
                      << OutcomeName(check.outcome)
                      << (check.reason.empty() ? "" : " (" + check.reason + ")") << "\n";
        }
        if (m_terminal)
            std::cerr << "\r\033[K[" << done << "/" << total << "] " << check.engine << ": "
                      << check.term << " / " << check.site << std::flush;
    }
    // Erases the last progress line. It is called on the normal path and on the exception path of
    // the run.
    void Close() {
        if (m_terminal) std::cerr << "\r\033[K" << std::flush;
    }

private:
    const bool m_terminal;
};

// "K/N" with 1 <= K <= N.
std::pair<int, int> ShardOption(const CliOptions& options) {
    if (!options.Has("shard")) return {1, 1};
    const std::string text = options.Value("shard");
    int index = 0, count = 0;
    char slash = 0;
    size_t used = 0;
    // Any parse error is swallowed, and the check below rejects the text instead. "2/5" gives
    // index 2, used 1, slash '/', count 5 and used 3, which equals the size. "2/5x", "2" and "3/2"
    // all fail the check.
    try {
        index = std::stoi(text, &used);
        slash = used < text.size() ? text[used] : 0;
        size_t more = 0;
        count = std::stoi(text.substr(used + 1), &more);
        used += 1 + more;
    } catch (const std::exception&) {
    }
    if (slash != '/' || used != text.size() || count < 1 || index < 1 || index > count)
        throw UsageError{"--shard takes K/N with 1 <= K <= N, not '" + text + "'"};
    return {index, count};
}

}  // namespace

int TrackRunCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "db", "jobs", "only-failed", "shard"});
    TrackRunOptions runOptions;
    runOptions.jobs = options.IntValue("jobs", 0, 1, kMaxTrackJobs);
    runOptions.onlyFailed = options.Has("only-failed");
    std::tie(runOptions.shardIndex, runOptions.shardCount) = ShardOption(options);
    runOptions.archiveBudgetBytes = ReadTrackingSettings(context.Settings()).pageArchiveBytes;

    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    RunSession& session = context.Session();
    int32_t retryLimit = 0;
    const HttpClientConfig config = ReadHttpClientConfig(session.Settings(), retryLimit);
    std::atomic<bool>& stop = session.StopFlag();

    TrackServices services;
    RunSession::WorkerCatalogues catalogues = session.CataloguesForWorkers();
    services.openCatalogue = std::move(catalogues.open);
    services.readSetting = std::move(catalogues.readSetting);
    // The lambda captures by reference, so config, retryLimit and stop must outlive RunTracking.
    // Each call builds a new client that watches the shared stop flag.
    services.makeClient = [&](int32_t& limit) -> std::unique_ptr<PageFetcher> {
        limit = retryLimit;
        auto client = std::make_unique<HttpClient>(config);
        client->WatchStop(stop);
        return client;
    };
    services.suspensions = session.Suspensions();
    services.sleep = session.StoppableSleep();

    ConsoleTrackObserver observer;
    StopOnInterrupt(stop, "\nStopping after the pages in flight (Ctrl-C again to quit at once)\n");
    RunRecord run;
    // The progress line is closed before the exception leaves, so the error message does not land
    // on it.
    try {
        run = RunTracking(db, runOptions, services, observer, stop);
    } catch (...) {
        observer.Close();
        throw;
    }
    observer.Close();
    int checks = 0, unread = 0;
    std::string counts;
    // Adds up every outcome and counts the unread ones separately. Five read checks and one unread
    // give "6 checks" and the exit code kExitEngineProblems.
    for (const auto& [outcome, count] : run.counts) {
        checks += count;
        if (!IsRead(outcome)) unread += count;
        counts += std::string(counts.empty() ? "" : ", ") + std::to_string(count) + " " +
                  OutcomeName(outcome);
    }
    std::cout << "run " << run.id << " " << run.ending << ": " << checks << " checks"
              << (counts.empty() ? "" : ": " + counts) << "\n";
    return unread > 0 ? kExitEngineProblems : 0;
}

}  // namespace ks
