#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ks {

// An INI file held in memory: "[Group]" lines, "name=value" lines, ";" or "#" comments.
// Values are raw text, kept exactly as written after the "=" (no quoting, no escapes, no
// trimming); names are trimmed and keep their case. Groups and values
// keep the order in which they were read or first written, so a saved file diffs cleanly.
class IniFile {
public:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };

    // Parses text; throws SettingsError naming `origin` and the line when a line is neither
    // a group, a value, a comment nor blank, or a value stands before any group.
    static IniFile Parse(const std::string& text, const std::string& origin);
    // Loads a file; a missing file gives an empty IniFile. Unreadable or malformed: throws.
    static IniFile Load(const std::filesystem::path& file);

    bool HasGroup(const std::string& group) const;
    std::optional<std::string> Value(const std::string& group, const std::string& name) const;
    // Creates the group when it is missing.
    void SetValue(const std::string& group, const std::string& name, const std::string& value);

    std::string Serialize() const;
    // Writes through a temporary file and a rename, so a crash never leaves half a file;
    // the file is readable and writable by its owner only.
    void Save(const std::filesystem::path& file) const;

private:
    Group* FindGroup(const std::string& group);
    const Group* FindGroup(const std::string& group) const;

    std::vector<Group> m_groups;
};

}  // namespace ks
