#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// An INI file held as its lines: "[Group]" headings, "name=value" lines, ";" or "#"
// comments and blank lines. Group and value names are compared without regard to ASCII
// letter case; blanks and tabs around names and values are not part of them. A group
// heading may occur more than once: its blocks form one group, and of a name given twice
// the later value counts. A change rewrites only the lines it concerns, so comments,
// unknown names, order and line ends (LF or CR LF) stay exactly as the user wrote them.
class IniFile {
public:
    // Parses text; throws SettingsError naming `origin` and the line when a line is neither
    // a group, a value, a comment nor blank, or a value stands before any group.
    static IniFile Parse(const std::string& text, const std::string& origin);
    // Loads a file (through a symbolic link to its target); a missing file gives an empty
    // IniFile. Unreadable or malformed: throws SettingsError.
    static IniFile Load(const std::filesystem::path& file);

    bool HasGroup(const std::string& group) const;
    std::optional<std::string> Value(const std::string& group, const std::string& name) const;
    // Rewrites every line of the name in the group, or adds one at the end of the group's
    // last block; creates the group at the end when it is missing. The value is written
    // as given: blanks at its ends do not survive a new Parse.
    void SetValue(const std::string& group, const std::string& name, const std::string& value);

    std::string Serialize() const;
    // Replaces the file, or the target of a symbolic link standing in its place, with a
    // complete new one: the text goes to a fresh temporary file beside it (created
    // exclusively, never through a planted link), readable by its owner only, and is
    // renamed over it, so a crash never leaves half a file.
    void Save(const std::filesystem::path& file) const;

    // A read-modify-write of a file that other processes write too: under the file's
    // FileLock, loads the file as it is on disk now, lets `change` edit it and saves it.
    // Returns the file as saved. Whatever `change` does not touch stays as the other
    // writers left it, so two processes changing different values at once keep both. An
    // exception from `change` leaves the file as it was.
    static IniFile Update(const std::filesystem::path& file,
                          const std::function<void(IniFile&)>& change);

private:
    enum class Kind { Other, Group, Value };
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\n", "\r\n" or "" for a last line without one
        Kind kind = Kind::Other;
        std::string group;  // the group the line belongs to, as its heading spells it
        std::string name;   // Value lines: the trimmed name
        std::string value;  // Value lines: the trimmed value
    };

    std::string LineEnd() const;

    std::vector<Line> m_lines;
};

}  // namespace ks
