#include "cli/cli_text.h"

#include <cstdio>
#include <string_view>

#include "search/result_extraction.h"

namespace ks {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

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

}  // namespace ks
