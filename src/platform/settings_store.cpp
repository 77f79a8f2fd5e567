/*
 * Wraps the user's settings file: finds its path, creates it from the shipped defaults on a first
 * start, and keeps a loaded IniFile for reads. Each change goes through IniFile::Update, so the
 * file on disk stays the authority. After each Write the cached copy is the file as just saved,
 * including other writers' changes; Reload does the same on demand.
 */
#include "settings_store.h"

#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

#include "errors.h"
#include "value_text.h"

namespace ks {

std::filesystem::path SettingsStore::DefaultPath() {
    // Lookup order: KESTREL_SCOUT_SETTINGS as given, then $XDG_CONFIG_HOME, then $HOME/.config,
    // then .config relative to the working folder, each of the last three ending in
    // Quorvane/KestrelScout.ini.
    if (const char* env = std::getenv("KESTREL_SCOUT_SETTINGS"); env && *env) return env;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::filesystem::path(home) / ".config";
    } else {
        config = ".config";
    }
    return config / "Quorvane" / "KestrelScout.ini";
}

SettingsStore SettingsStore::OpenOrCreate(const std::filesystem::path& file,
                                          const std::filesystem::path& defaultsFile) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (!std::filesystem::exists(defaultsFile, ec)) {
            throw SettingsError("The default settings '" + defaultsFile.string() +
                                "' are missing; cannot create '" + file.string() + "'");
        }
        // Two first starts at once: the later one keeps what the earlier one wrote.
        IniFile::Update(file, [&](IniFile& ini) {
            // Checked again under the lock: if another start created the file meanwhile, ini stays
            // as loaded and is saved unchanged.
            if (!std::filesystem::exists(file, ec)) ini = IniFile::Load(defaultsFile);
        });
    }
    return SettingsStore(file);
}

SettingsStore::SettingsStore(std::filesystem::path file)
    : m_file(std::move(file)), m_ini(IniFile::Load(m_file)) {
    // The file holds the proxy and update passwords.
    struct stat info {};
    // Any group or other permission bit (077) triggers the tightening; a failed stat or chmod
    // passes silently.
    if (::stat(m_file.c_str(), &info) == 0 && (info.st_mode & 077) != 0 &&
        ::chmod(m_file.c_str(), 0600) == 0) {
        std::cerr << "Settings file '" << m_file.string()
                  << "' was readable by others; it is now readable by its owner only\n";
    }
}

void SettingsStore::Reload() { m_ini = IniFile::Load(m_file); }

bool SettingsStore::HasKey(const std::string& key) const { return m_ini.HasGroup(key); }

std::string SettingsStore::Read(const std::string& key, const std::string& name) const {
    // A missing group or name reads as an empty string, the same as an empty value.
    return m_ini.Value(key, name).value_or(std::string());
}

int32_t SettingsStore::ReadInteger(const std::string& key, const std::string& name) const {
    try {
        return TextToInteger(Read(key, name));
    } catch (const ConversionError& e) {
        // The message gains the place, such as "... for Port in [Proxy] of <settings file>".
        throw ConversionError(std::string(e.what()) + " for " + Describe(key, name));
    }
}

std::string SettingsStore::Describe(const std::string& key, const std::string& name) const {
    return name + " in [" + key + "] of " + m_file.string();
}

void SettingsStore::Write(const std::string& key, const std::string& name,
                          const std::string& value) {
    // Only this value goes into the file as it stands now: what another process or a hand
    // edit changed since this store was loaded is kept, and taken in here.
    m_ini = IniFile::Update(m_file, [&](IniFile& ini) {
        // Only existing groups accept values; throwing inside change leaves both the file and
        // m_ini as they were.
        if (!ini.HasGroup(key)) throw SettingsError("Failed to set data for '" + name + "'");
        ini.SetValue(key, name, value);
    });
}

}  // namespace ks
