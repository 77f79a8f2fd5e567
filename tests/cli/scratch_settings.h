// The user's kind of settings file, its files kept in a scratch folder.
#pragma once

#include <filesystem>

#include "platform/app_paths.h"
#include "platform/settings_store.h"

namespace ks::test {

// The shipped settings file copied to dir/settings.ini, the program in dir/app, the data
// folder (the catalogue installed on first use, the user engines) in dir/data and exports
// in dir itself.
inline SettingsStore ScratchSettings(const std::filesystem::path& dir) {
    std::filesystem::copy_file(ShippedSettingsFile(), dir / "settings.ini");
    SettingsStore settings(dir / "settings.ini");
    settings.Write(kFileLocationsKey, "ExeFolder", (dir / "app/").string());
    settings.Write(kFileLocationsKey, "DataFolder", (dir / "data/").string());
    settings.Write(kFileLocationsKey, "KSExportFolder", dir.string());
    return settings;
}

}  // namespace ks::test
