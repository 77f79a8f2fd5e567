#include "cli/cli_context.h"

#include "platform/app_paths.h"
#include "platform/folder_settings.h"

namespace ks {

CliContext::CliContext(const CliOptions& options) : m_options(options) {}

SettingsStore& CliContext::Settings() {
    if (!m_settings) {
        if (m_options.Has("settings")) {
            std::filesystem::path file = m_options.Value("settings");
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                throw SettingsError("The settings file '" + file.string() + "' does not exist");
            }
            m_settings = std::make_unique<SettingsStore>(file);
        } else {
            m_settings = std::make_unique<SettingsStore>(
                SettingsStore::OpenOrCreate(SettingsStore::DefaultPath(), ShippedSettingsFile()));
        }
    }
    return *m_settings;
}

Catalogue& CliContext::OpenCatalogue() {
    if (!m_catalogue) {
        std::filesystem::path file;
        if (m_options.Has("catalogue")) {
            file = m_options.Value("catalogue");
        } else {
            FolderSettings folders = ResolveFolderSettings(Settings(), SystemFolderDefaults());
            InstallCatalogueIfMissing(folders.DataFolder, ShippedCatalogueFolder());
            file = std::filesystem::path(folders.DataFolder) / kCatalogueFileName;
        }
        m_catalogue = std::make_unique<Catalogue>(file);
    }
    return *m_catalogue;
}

}  // namespace ks
