// The settings file against a small model of its reading rules, and a change written back
// and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/value_text.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// (group, name) in lower case to the value that counts: the last one given.
using Model = std::map<std::pair<std::string, std::string>, std::string>;

Model ModelOf(const std::string& text) {
    Model model;
    std::string group;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = ks::TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            group = Lower(ks::TrimBlanks(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        model[{group, Lower(ks::TrimBlanks(line.substr(0, eq)))}] =
            ks::TrimBlanks(line.substr(eq + 1));
    }
    return model;
}

void Check(const ks::IniFile& ini, const Model& model) {
    for (const auto& [key, value] : model) {
        if (ini.Value(key.first, key.second) != value) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    const std::string text = fuzz::Text(data, size);
    IniFile ini;
    try {
        ini = IniFile::Parse(text, "fuzz");
    } catch (const SettingsError&) {
        return 0;
    }
    if (ini.Serialize() != text) std::abort();  // an unchanged file is written back as read
    Model model = ModelOf(text);
    Check(ini, model);

    // Change a value the file names, or a new one, to bytes taken from the input.
    std::string value = text.substr(0, text.size() % 17);
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    std::pair<std::string, std::string> key = {"fuzz", "Value"};
    if (!model.empty()) key = std::next(model.begin(), text.size() % model.size())->first;
    ini.SetValue(key.first, key.second, value);
    model[key] = TrimBlanks(value);
    Check(ini, model);
    Check(IniFile::Parse(ini.Serialize(), "written"), model);
    return 0;
}
