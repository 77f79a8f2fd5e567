#pragma once

#include <filesystem>
#include <memory>

#include "cli/cli_options.h"
#include "platform/settings_store.h"
#include "scripts/catalogue.h"

namespace ks {

// What every command stands on: the settings file and the engine catalogue, from
// --settings and --catalogue or from the user's own files (created on a first start).
struct CliContext {
    explicit CliContext(const CliOptions& options);

    SettingsStore& Settings();
    Catalogue& OpenCatalogue();

private:
    const CliOptions& m_options;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Catalogue> m_catalogue;
};

}  // namespace ks
