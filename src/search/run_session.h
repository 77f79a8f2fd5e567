#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/folder_settings.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"
#include "search/engine_check.h"
#include "search/run_driver.h"

namespace ks {

// Where a session finds its files; an empty path means the user's own (the settings file
// is created from the shipped one, and the shipped catalogue installed, on a first start).
struct SessionFiles {
    std::filesystem::path settingsFile;
    std::filesystem::path catalogueFile;
};

// What a front end stands on: the settings, the engine catalogue and the run. The window
// and the command line hold one each; the front end's thread uses Settings() and
// OpenCatalogue(), the run gets its own catalogue connection on the thread that calls Run.
class RunSession {
public:
    explicit RunSession(SessionFiles files = {});
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Throws SettingsError when an explicitly given settings file does not exist.
    SettingsStore& Settings();
    // The folders of "File Locations", defaults written back.
    FolderSettings Folders();
    std::filesystem::path CatalogueFile();
    // Where the user's own engines live: "engines" in the data folder.
    std::filesystem::path UserEnginesFolder();
    // The front end's connection, opened on first use: the catalogue with the user
    // engines over it (unless a catalogue file was given), listing only the engines whose
    // settings are filled in. Throws CatalogueError.
    Catalogue& OpenCatalogue();
    // So that an update can replace the file; the next OpenCatalogue opens it afresh.
    void CloseCatalogue();

    // For runs on threads of their own (tracking): each worker opens its own connection,
    // the same engines as OpenCatalogue lists, and reads the settings scripts name from a
    // copy taken now. Neither touches the session; both may be called from several
    // threads at once.
    struct WorkerCatalogues {
        std::function<std::unique_ptr<Catalogue>()> open;
        SettingLookup readSetting;
    };
    WorkerCatalogues CataloguesForWorkers();

    // Polls the engines of `inputs` on the calling thread (see RunSearch). One run at a
    // time; throws when the run is abandoned, the hits reported so far stand.
    void Run(const SearchInputs& inputs, RunObserver& observer);
    // Any thread: the run ends after the page in flight, which gets a second to finish;
    // a delay before a request ends at once.
    void Stop();
    // Any thread, e.g. when the program closes: the transfer in flight ends at once too.
    void Abort();
    // Asks the engine once for its first result page for `term` and judges it (see
    // CheckFirstPage); nothing is suspended. Throws CatalogueError for an unknown engine.
    PageCheck CheckEngine(const std::string& engine, const std::string& term);

    // The engines blocked runs suspended, in the data folder, for as long as the
    // "BlockedSuspendMinutes" network setting says (60 when it is missing or empty).
    EngineSuspensions Suspensions();

    // A sleep that ends early once Stop is called, for runs built on this session.
    SleepFunction StoppableSleep();

    // What Stop sets; a signal handler may set it directly.
    std::atomic<bool>& StopFlag() { return m_stop; }

private:
    std::unique_ptr<Catalogue> OpenCatalogueConnection();
    SettingLookup SettingReader();

    SessionFiles m_files;
    // A catalogue file given by name is taken as it is: the user engines belong to the
    // data folder's.
    const bool m_withUserEngines;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Catalogue> m_catalogue;
    std::atomic<bool> m_stop{false};
    std::mutex m_clientMutex;
    HttpClient* m_client = nullptr;  // the running client, guarded by m_clientMutex
};

}  // namespace ks
