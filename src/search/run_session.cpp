/*
 * Holds a session's settings, catalogue and running client, and opens the settings and catalogue
 * files only when first needed. Run gives RunSearch its own catalogue connection, a client built
 * from the settings, the suspensions store and a sleep that Stop can cut short. While the run
 * lasts it registers the client under m_clientMutex so that Abort, called from another thread, can
 * reach it. Stop and Abort both set m_stop, which the client, the sleep and RunSearch poll.
 * CataloguesForWorkers hands other threads a copied settings store and a factory for catalogue
 * connections.
 */
#include "search/run_session.h"

#include <chrono>
#include <thread>

#include "platform/app_paths.h"
#include "platform/value_text.h"

namespace ks {
namespace {

// Long enough not to cost a run anything, short enough that a Stop during an engine's
// delay is felt at once.
constexpr int kStopPollMs = 20;

// Clears the session's pointer to the running client however the run ends.
class ClientRegistration {
public:
    ClientRegistration(std::mutex& mutex, HttpClient*& slot) : m_mutex(mutex), m_slot(slot) {}
    // Clears the slot whenever Run leaves, by return or by exception.
    ~ClientRegistration() { Set(nullptr); }
    void Set(HttpClient* client) {
        // The lock pairs with Abort's, so Abort sees either a registered client or null.
        std::lock_guard lock(m_mutex);
        m_slot = client;
    }

private:
    std::mutex& m_mutex;
    HttpClient*& m_slot;
};

}  // namespace

RunSession::RunSession(SessionFiles files)
    : m_files(std::move(files)), m_withUserEngines(m_files.catalogueFile.empty()) {}

RunSession::~RunSession() = default;

SettingsStore& RunSession::Settings() {
    // The store is opened once, on first use, and then reused.
    if (!m_settings) {
        if (!m_files.settingsFile.empty()) {
            std::error_code ec;
            // The error_code form turns a filesystem error into "does not exist" instead of a
            // filesystem_error.
            if (!std::filesystem::is_regular_file(m_files.settingsFile, ec)) {
                throw SettingsError("The settings file '" + m_files.settingsFile.string() +
                                    "' does not exist");
            }
            m_settings = std::make_unique<SettingsStore>(m_files.settingsFile);
        } else {
            m_settings = std::make_unique<SettingsStore>(
                SettingsStore::OpenOrCreate(SettingsStore::DefaultPath(), ShippedSettingsFile()));
        }
    }
    return *m_settings;
}

FolderSettings RunSession::Folders() {
    return ResolveFolderSettings(Settings(), SystemFolderDefaults());
}

std::filesystem::path RunSession::CatalogueFile() {
    // Resolved once; later calls return the stored path.
    if (m_files.catalogueFile.empty()) {
        const FolderSettings folders = Folders();
        InstallCatalogueIfMissing(folders.DataFolder, ShippedCatalogueFolder());
        m_files.catalogueFile = std::filesystem::path(folders.DataFolder) / kCatalogueFileName;
    }
    return m_files.catalogueFile;
}

std::filesystem::path RunSession::UserEnginesFolder() {
    return std::filesystem::path(Folders().DataFolder) / kUserEnginesFolderName;
}

SettingLookup RunSession::SettingReader() {
    // Opened only when an engine names a setting: listing a given catalogue needs none.
    return [this](const std::string& group, const std::string& name) {
        return Settings().Read(group, name);
    };
}

namespace {

std::unique_ptr<Catalogue> OpenCatalogueWith(const std::filesystem::path& file,
                                             const std::filesystem::path& userEngines,
                                             SettingLookup readSetting) {
    auto catalogue = std::make_unique<Catalogue>(file);
    if (!userEngines.empty()) catalogue->UseUserEngines(userEngines);
    catalogue->HideEnginesWithoutSettings(std::move(readSetting));
    return catalogue;
}

}  // namespace

std::unique_ptr<Catalogue> RunSession::OpenCatalogueConnection() {
    return OpenCatalogueWith(CatalogueFile(),
                             m_withUserEngines ? UserEnginesFolder() : std::filesystem::path(),
                             SettingReader());
}

RunSession::WorkerCatalogues RunSession::CataloguesForWorkers() {
    // A copy of the store, so workers read a snapshot that later changes to the session's store do
    // not touch.
    auto settings = std::make_shared<const SettingsStore>(Settings());
    SettingLookup readSetting = [settings](const std::string& group, const std::string& name) {
        return settings->Read(group, name);
    };
    const std::filesystem::path file = CatalogueFile();
    const std::filesystem::path userEngines =
        m_withUserEngines ? UserEnginesFolder() : std::filesystem::path();
    // Each call opens a fresh connection, so each worker gets its own current record. Everything
    // is captured by value.
    return {[file, userEngines, readSetting] {
                return OpenCatalogueWith(file, userEngines, readSetting);
            },
            readSetting};
}

Catalogue& RunSession::OpenCatalogue() {
    // The front end's connection stays open until CloseCatalogue.
    if (!m_catalogue) m_catalogue = OpenCatalogueConnection();
    return *m_catalogue;
}

void RunSession::CloseCatalogue() { m_catalogue.reset(); }

void RunSession::Run(const SearchInputs& inputs, RunObserver& observer) {
    // Cleared so that a Stop from an earlier run does not end this one.
    m_stop = false;
    SettingsStore& settings = Settings();
    // The catalogue's current record is connection state: the run's own connection keeps
    // it apart from the front end's, which may be on another thread.
    std::unique_ptr<Catalogue> connection = OpenCatalogueConnection();
    Catalogue& catalogue = *connection;
    ClientRegistration registration(m_clientMutex, m_client);

    RunServices services;
    // Captures Run's locals by reference, which is valid because RunSearch returns before they go.
    services.makeClient = [&](int32_t& retryLimit) -> std::unique_ptr<PageFetcher> {
        auto client = std::make_unique<HttpClient>(ReadHttpClientConfig(settings, retryLimit));
        client->WatchStop(m_stop);
        // Registered so that Abort can cancel the request in flight.
        registration.Set(client.get());
        return client;
    };
    services.loadEngine = [&catalogue](const std::string& name) {
        return LoadEngine(catalogue, name);
    };
    services.readSetting = SettingReader();
    // A local store that lives as long as RunSearch needs it.
    EngineSuspensions suspensions = Suspensions();
    services.suspensions = &suspensions;
    services.sleep = StoppableSleep();
    RunSearch(inputs, services, observer, m_stop);
}

SleepFunction RunSession::StoppableSleep() {
    // Sleeps in slices of at most kStopPollMs: a 1000 ms delay takes up to 50 slices, so a Stop is
    // noticed within 20 ms.
    return [this](int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            const auto left = end - std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                left, std::chrono::milliseconds(kStopPollMs)));
        }
    };
}

PageCheck RunSession::CheckEngine(const std::string& engine, const std::string& term) {
    SearchRun run;
    run.inputs.term = term;
    run.engineName = engine;
    run.Use(LoadNamedEngine(OpenCatalogue(), engine));
    run.readSetting = SettingReader();
    HttpClientConfig config = ReadHttpClientConfig(Settings(), run.retryLimit);
    config.keepHighBits = true;  // for the items shown; the verdict reads the page 7-bit
    HttpClient client(std::move(config));
    return CheckFirstPage(run, client);
}

EngineSuspensions RunSession::Suspensions() {
    // An empty setting falls back to kDefaultBlockedSuspendMinutes.
    const std::string minutes = Settings().Read(kNetworkKey, kBlockedSuspendMinutesName);
    return EngineSuspensions(
        std::filesystem::path(Folders().DataFolder) / kSuspensionsFileName,
        minutes.empty() ? kDefaultBlockedSuspendMinutes : TextToInteger(minutes));
}

void RunSession::Stop() { m_stop = true; }

void RunSession::Abort() {
    // Abort also sets the stop flag, then aborts the registered client's request under the lock.
    m_stop = true;
    std::lock_guard lock(m_clientMutex);
    if (m_client) m_client->Abort();
}

}  // namespace ks
