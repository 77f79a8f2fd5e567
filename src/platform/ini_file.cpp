/*
 * Parses INI text into a list of lines that keeps each line's exact text and ending, answers
 * lookups over it, edits it in place and writes it back whole. Parse tags each line as a heading,
 * a value or other, and records the group in force. Value and SetValue walk all lines, so repeated
 * blocks and names act as one. Update wraps Load, change and Save inside the FileLock.
 */
#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "file_lock.h"
#include "value_text.h"

namespace ks {
namespace {

// Only ASCII letters are folded: "Data" matches "DATA", but non-ASCII bytes must match exactly.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

[[noreturn]] void FailWrite(const std::filesystem::path& file, int error) {
    throw SettingsError("Cannot write '" + file.string() + "': " + std::strerror(error));
}

void WriteAll(int fd, const std::string& text, const std::filesystem::path& file,
              const std::string& temp) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because close and unlink can change it; the temporary file is
            // removed so a failed write leaves nothing beside the target.
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            FailWrite(file, error);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

IniFile IniFile::Parse(const std::string& text, const std::string& origin) {
    IniFile ini;
    std::string group;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        const size_t lf = text.find('\n', start);
        Line line;
        // A final line without "\n" keeps an empty end, so Serialize reproduces a file that ends
        // without one.
        line.text = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (lf != std::string::npos) {
            line.end = "\n";
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        start = lf == std::string::npos ? text.size() : lf + 1;

        auto fail = [&](const char* why) {
            throw SettingsError("'" + origin + "' is not a valid settings file: line " +
                                std::to_string(lineNumber) + why);
        };
        const std::string trimmed = TrimBlanks(line.text);
        if (!trimmed.empty() && trimmed[0] == '[') {
            // A heading must close with ']' and name something, so "[ ]" and "[Group" both fail.
            if (trimmed.back() != ']' || TrimBlanks(trimmed.substr(1, trimmed.size() - 2)).empty())
                fail(" is not a [group] heading");
            group = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
            line.kind = Kind::Group;
        } else if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#') {
            const size_t eq = trimmed.find('=');
            // A line with no '=' fails, and so does "=x"; "name=" is a value line with an empty
            // value.
            if (group.empty()) fail(" stands before any [group] heading");
            if (eq == std::string::npos || TrimBlanks(trimmed.substr(0, eq)).empty())
                fail(" is not a name=value line");
            line.kind = Kind::Value;
            line.name = TrimBlanks(trimmed.substr(0, eq));
            // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c".
            line.value = TrimBlanks(trimmed.substr(eq + 1));
        }
        line.group = group;
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

IniFile IniFile::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError("Cannot read '" + file.string() + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

bool IniFile::HasGroup(const std::string& group) const {
    for (const Line& line : m_lines)
        if (line.kind == Kind::Group && SameName(line.group, group)) return true;
    return false;
}

std::optional<std::string> IniFile::Value(const std::string& group, const std::string& name) const {
    std::optional<std::string> value;
    for (const Line& line : m_lines) {
        // The loop never stops early, so the last matching line wins.
        if (line.kind == Kind::Value && SameName(line.group, group) && SameName(line.name, name))
            value = line.value;
    }
    return value;
}

std::string IniFile::LineEnd() const {
    // The first line that has an end sets the style for added lines; a single line without an end
    // gets "\n".
    for (const Line& line : m_lines)
        if (!line.end.empty()) return line.end;
    return "\n";
}

void IniFile::SetValue(const std::string& group, const std::string& name,
                       const std::string& value) {
    bool found = false;
    size_t groupEnd = m_lines.size();  // after the last heading or value of the group
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (line.kind == Kind::Other || !SameName(line.group, group)) continue;
        groupEnd = i + 1;
        if (line.kind != Kind::Value || !SameName(line.name, name)) continue;
        // The name and what stands before the "=" stay as the user wrote them.
        line.text = line.text.substr(0, line.text.find('=') + 1) + value;
        line.value = TrimBlanks(value);
        found = true;
    }
    if (found) return;
    const std::string end = LineEnd();
    // groupEnd also stays at size() when the group's last line is the file's last line, hence the
    // HasGroup check.
    if (groupEnd == m_lines.size() && !HasGroup(group)) {
        // A last line without an end gets one first, so the new heading does not join it.
        if (!m_lines.empty() && m_lines.back().end.empty()) m_lines.back().end = end;
        m_lines.push_back({"[" + group + "]", end, Kind::Group, group, {}, {}});
        groupEnd = m_lines.size();
    }
    // The new line takes the heading's spelling of the group, so "[general]" stays when SetValue
    // was called with "General".
    const std::string spelled = m_lines[groupEnd - 1].group;
    if (m_lines[groupEnd - 1].end.empty()) m_lines[groupEnd - 1].end = end;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(groupEnd),
                   Line{name + "=" + value, end, Kind::Value, spelled, name, TrimBlanks(value)});
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const Line& line : m_lines) out += line.text + line.end;
    return out;
}

void IniFile::Save(const std::filesystem::path& file) const {
    std::error_code ec;
    // Writing through a symbolic link replaces its target, never the link.
    std::filesystem::path target = file;
    if (std::filesystem::is_symlink(file, ec)) {
        // weakly_canonical resolves the chain of links, so the rename replaces the final target
        // and the link survives.
        target = std::filesystem::weakly_canonical(file, ec);
        if (ec) FailWrite(file, ec.value());
    }
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // mkstemp creates a new file of its own (O_EXCL, mode 0600), so a link planted under
    // a temporary name can never redirect the write.
    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) FailWrite(file, errno);
    WriteAll(fd, Serialize(), file, temp);
    // fsync comes before rename so the data reaches the disk before the name points at it; the
    // first error found is the one reported.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        FailWrite(file, error);
    }
}

IniFile IniFile::Update(const std::filesystem::path& file,
                        const std::function<void(IniFile&)>& change) {
    // The lock is taken before loading, so no other Update can save between this Load and this
    // Save.
    FileLock lock(file);
    IniFile ini = Load(file);
    change(ini);
    ini.Save(file);
    return ini;
}

}  // namespace ks
