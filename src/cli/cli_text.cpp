#include "cli/cli_text.h"

#include <string_view>

#include "platform/text_escapes.h"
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
    // A cut at `width` may end inside a character's bytes: they go.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        size_t at = text.size() - back;
        if (static_cast<unsigned char>(text[at]) < 0xC0) continue;
        if (NextCodePoint(text, at) == kNotUtf8) text.resize(text.size() - back);
        break;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return ReadableText(text);
}

std::string ReadableText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t from = at;
        const char32_t c = NextCodePoint(bytes, at);
        AppendUtf8(text, c == kNotUtf8 ? static_cast<unsigned char>(bytes[from]) : c);
    }
    return TerminalSafe(text);
}

}  // namespace ks
