#pragma once

#include <string>

namespace ks {

class SettingsStore;

// The folders every part of the program finds its files by. The first three end in "/"
// because file names are appended to them directly; the export folder has no "/".
struct FolderSettings {
    std::string ExeFolder;
    std::string DataFolder;
    std::string Cfg;
    std::string KSExportFolder;
};

// What a folder falls back to when its setting is missing or empty.
struct FolderDefaults {
    std::string exeFolder;        // must end in "/"
    std::string documentsFolder;  // may be empty when the system has none
};

// The per-user data folder and the documents folder of this machine.
FolderDefaults SystemFolderDefaults();

// Reads the four values from "File Locations", defaults each missing or empty one in the
// order ExeFolder, DataFolder, Cfg, KSExportFolder (later ones derive from an ExeFolder that
// may just have been defaulted) and writes each default back at once; a missing key makes
// the first write-back throw "Failed to set data for '...'".
FolderSettings ResolveFolderSettings(SettingsStore& settings, const FolderDefaults& defaults);

}  // namespace ks
