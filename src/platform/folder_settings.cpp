/*
 * Works out the program's folders from the settings, filling gaps from system locations and
 * writing each filled value back.
 */
#include "folder_settings.h"

#include <QDir>
#include <QStandardPaths>

#include "settings_store.h"

namespace ks {

FolderDefaults SystemFolderDefaults() {
    FolderDefaults defaults;
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a writable data location, the XDG default under the home folder is used.
    if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
    defaults.exeFolder = (data + "/Quorvane/KestrelScout/").toStdString();
    defaults.documentsFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return defaults;
}

FolderSettings ResolveFolderSettings(SettingsStore& settings, const FolderDefaults& defaults) {
    FolderSettings folders;
    folders.DataFolder = settings.Read(kFileLocationsKey, "DataFolder");
    folders.ExeFolder = settings.Read(kFileLocationsKey, "ExeFolder");
    folders.Cfg = settings.Read(kFileLocationsKey, "Cfg");
    folders.KSExportFolder = settings.Read(kFileLocationsKey, "KSExportFolder");

    auto defaultTo = [&](std::string& value, const char* name, const std::string& fallback) {
        // Only empty values are replaced, and settings.Write saves each one to the file at once.
        if (!value.empty()) return;
        value = fallback;
        settings.Write(kFileLocationsKey, name, value);
    };
    defaultTo(folders.ExeFolder, "ExeFolder", defaults.exeFolder);
    // Derived from ExeFolder after any defaulting, so ".../Quorvane/KestrelScout/" gives
    // ".../KestrelScout/Data/". A DataFolder already set is kept even when ExeFolder differs.
    defaultTo(folders.DataFolder, "DataFolder", folders.ExeFolder + "Data/");
    defaultTo(folders.Cfg, "Cfg", folders.ExeFolder + "Cfg/");
    defaultTo(folders.KSExportFolder, "KSExportFolder", defaults.documentsFolder);
    return folders;
}

}  // namespace ks
