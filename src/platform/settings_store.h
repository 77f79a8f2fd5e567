#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ini_file.h"

namespace ks {

// The keys of the settings store.
inline constexpr const char* kFileLocationsKey = "File Locations";
inline constexpr const char* kNetworkKey = "Network";
inline constexpr const char* kMsgShowKey = "MsgShow";
// The maker's web pages that the window's Help menu and about box open, and its support
// e-mail address (SupportEmail).
inline constexpr const char* kWebPagesKey = "Web Pages";

// The program's settings: keys ("File Locations", "Network", "MsgShow") holding string
// values, kept in one INI file with a group per key. A key is opened without being
// created: a missing key reads every value as empty text and refuses writes.
class SettingsStore {
public:
    // $KESTREL_SCOUT_SETTINGS when set, else ~/.config/Quorvane/KestrelScout.ini.
    static std::filesystem::path DefaultPath();

    // Loads the file; a first start (no file yet) creates it from `defaultsFile`.
    // Throws SettingsError naming the file when either file is unreadable or malformed.
    static SettingsStore OpenOrCreate(const std::filesystem::path& file,
                                      const std::filesystem::path& defaultsFile);

    // Loads the file as it stands; a missing file holds no keys. A file that others may
    // read is made owner-only (0600), with one line on stderr saying so.
    explicit SettingsStore(std::filesystem::path file);

    // Reads the file again, taking in what changed on disk since it was loaded.
    void Reload();

    bool HasKey(const std::string& key) const;
    // Empty text when the key or the value is missing.
    std::string Read(const std::string& key, const std::string& name) const;
    // The value as a decimal 32-bit integer. Throws ConversionError
    // "'<text>' is not a valid integer value for <name> in [<key>] of <file>" otherwise.
    int32_t ReadInteger(const std::string& key, const std::string& name) const;
    // "<name> in [<key>] of <file>": how messages name a setting.
    std::string Describe(const std::string& key, const std::string& name) const;
    // Writes this one value into the file as it is on disk now, under the file's lock
    // (IniFile::Update), and then holds that file: values others wrote since the load are
    // kept there and read from here on. Throws SettingsError
    // "Failed to set data for '<name>'" when the key is missing from the file.
    void Write(const std::string& key, const std::string& name, const std::string& value);

private:
    std::filesystem::path m_file;
    IniFile m_ini;
};

}  // namespace ks
