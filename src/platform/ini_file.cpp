#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "value_text.h"

namespace ks {
namespace {

[[noreturn]] void FailFile(const std::filesystem::path& file, const std::string& what) {
    throw SettingsError("Cannot write '" + file.string() + "': " + what);
}

}  // namespace

IniFile IniFile::Parse(const std::string& text, const std::string& origin) {
    IniFile ini;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']' || trimmed.size() < 3) {
                throw SettingsError("'" + origin + "' is not a valid settings file: line " +
                                    std::to_string(lineNumber) + " is not a [group] heading");
            }
            std::string name = trimmed.substr(1, trimmed.size() - 2);
            if (!ini.FindGroup(name)) ini.m_groups.push_back({name, {}});
            continue;
        }
        size_t eq = trimmed.find('=');
        if (eq == std::string::npos || eq == 0 || ini.m_groups.empty()) {
            throw SettingsError("'" + origin + "' is not a valid settings file: line " +
                                std::to_string(lineNumber) +
                                (ini.m_groups.empty() ? " stands before any [group] heading"
                                                      : " is not a name=value line"));
        }
        // The value is kept as written, blanks included: a password may begin or end in one.
        std::string value = line.substr(line.find('=') + 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        ini.SetValue(ini.m_groups.back().name, TrimBlanks(trimmed.substr(0, eq)), value);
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

IniFile::Group* IniFile::FindGroup(const std::string& group) {
    for (Group& g : m_groups)
        if (g.name == group) return &g;
    return nullptr;
}

const IniFile::Group* IniFile::FindGroup(const std::string& group) const {
    return const_cast<IniFile*>(this)->FindGroup(group);
}

bool IniFile::HasGroup(const std::string& group) const { return FindGroup(group) != nullptr; }

std::optional<std::string> IniFile::Value(const std::string& group, const std::string& name) const {
    const Group* g = FindGroup(group);
    if (!g) return std::nullopt;
    for (const auto& [key, value] : g->values)
        if (key == name) return value;
    return std::nullopt;
}

void IniFile::SetValue(const std::string& group, const std::string& name,
                       const std::string& value) {
    Group* g = FindGroup(group);
    if (!g) {
        m_groups.push_back({group, {}});
        g = &m_groups.back();
    }
    for (auto& [key, old] : g->values) {
        if (key == name) {
            old = value;
            return;
        }
    }
    g->values.emplace_back(name, value);
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const Group& g : m_groups) {
        if (!out.empty()) out += '\n';
        out += '[' + g.name + "]\n";
        for (const auto& [key, value] : g.values) out += key + '=' + value + '\n';
    }
    return out;
}

void IniFile::Save(const std::filesystem::path& file) const {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) FailFile(file, std::strerror(errno));
    std::string text = Serialize();
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            FailFile(file, std::strerror(err));
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    ::fchmod(fd, 0600);
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        FailFile(file, std::strerror(err));
    }
}

}  // namespace ks
