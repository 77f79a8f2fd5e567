#include "cli/cli_text.h"

#include <string_view>

#include "search/result_extraction.h"

namespace ks {

std::string ItemExcerpt(const std::string& item, size_t width) {
    const std::string_view separator = kItemSeparator;
    std::string text;
    bool inTag = false;
    for (size_t i = item.rfind(separator, 0) == 0 ? separator.size() : 0; i < item.size(); ++i) {
        const char c = item[i];
        if (c == '<') inTag = true;
        if (!inTag && !(c == ' ' && (text.empty() || text.back() == ' ')) && c != '\0') text += c;
        if (c == '>') {
            inTag = false;
            if (!text.empty() && text.back() != ' ') text += ' ';
        }
        if (text.size() >= width) break;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string TsvField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace ks
