/*
 * Turns raw result-page bytes into short terminal text. ItemExcerpt drops a leading separator and
 * the HTML tags, decodes entities through EntityAt and folds runs of blanks. It then cuts at a
 * byte width, drops a split multibyte character and hands the text to ReadableText. ReadableText
 * keeps valid UTF-8, takes each other byte's value as a code point and passes the result to
 * TerminalSafe.
 */
#include "cli/cli_text.h"

#include <string_view>
#include <utility>

#include "platform/text_escapes.h"
#include "search/result_extraction.h"

namespace ks {
namespace {

// The character an HTML entity at item[at] ("&amp;", "&#39;", "&#x2F;") stands for, with
// `at` moved to its ';'; 0 when none stands there.
char32_t EntityAt(const std::string& item, size_t& at) {
    // Each name includes its ';', so "&amp" without one is not decoded.
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'},  {"&gt;", '>'},
        {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    const std::string_view rest = std::string_view(item).substr(at);
    for (const auto& [name, c] : kNamed) {
        if (rest.substr(0, name.size()) != name) continue;
        // The -1 leaves `at` on the ';', and the caller's loop increment steps past it.
        at += name.size() - 1;
        return c;
    }
    // The shortest numeric form, "&#1;", has four characters.
    if (rest.size() < 4 || rest[1] != '#') return 0;
    const bool hex = rest[2] == 'x' || rest[2] == 'X';
    char32_t value = 0;
    size_t k = hex ? 3 : 2;
    // The k < 10 bound allows at most 8 decimal or 7 hex digits. Longer numbers end the loop off
    // the ';' and are refused, which also keeps value from overflowing.
    for (; k < rest.size() && k < 10 && rest[k] != ';'; ++k) {
        const char d = rest[k];
        int digit = d >= '0' && d <= '9' ? d - '0' : -1;
        if (hex && digit < 0 && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))
            digit = (d | 0x20) - 'a' + 10;
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // This refuses a missing ';' and an empty number such as "&#;" or "&#x;". Tracing "&#x41;":
    // '4' gives 4, '1' gives 65, k stops at 5 on the ';', and `at` advances by 5 onto it.
    if (k >= rest.size() || rest[k] != ';' || k == (hex ? 3u : 2u)) return 0;
    // Zero, values past U+10FFFF and surrogates are refused, so the '&' is kept as plain text.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    at += k;
    return value;
}

}  // namespace

std::string ItemExcerpt(const std::string& item, size_t width) {
    const std::string_view separator = kItemSeparator;
    std::string text;
    // rfind with position 0 is a starts-with test.
    size_t from = item.rfind(separator, 0) == 0 ? separator.size() : 0;
    // A marker that ends inside its tag leaves the rest of the tag in front: a '>' before
    // any '<' closes that tag, which shows nothing.
    const size_t close = item.find('>', from);
    if (close != std::string::npos && item.find('<', from) > close) from = close + 1;
    bool inTag = false;
    for (size_t i = from; i < item.size(); ++i) {
        const char c = item[i];
        if (c == '<') inTag = true;
        if (!inTag && c == '&') {
            // "&nbsp;" decodes to a plain blank and is folded like one.
            if (const char32_t decoded = EntityAt(item, i)) {
                if (decoded != ' ' || (!text.empty() && text.back() != ' '))
                    AppendUtf8(text, decoded);
                continue;
            }
        }
        // Tag contents, a blank at the start or after another blank, and NUL bytes are dropped.
        if (!inTag && !(c == ' ' && (text.empty() || text.back() == ' ')) && c != '\0') text += c;
        if (c == '>') {
            inTag = false;
            // Each closing '>' adds one blank so that words in adjacent tags do not run together.
            // For example, "<b>a</b><i>b</i>" gives "a b" once the trailing blank is trimmed.
            if (!text.empty() && text.back() != ' ') text += ' ';
        }
        if (text.size() >= width) break;
    }
    // A cut at `width` may end inside a character's bytes: they go.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        size_t at = text.size() - back;
        // Bytes below 0xC0 are ASCII or continuation bytes. The scan looks back for the nearest
        // lead byte, decodes it, and cuts the text from that lead byte to the end if the character
        // is incomplete.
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
        // A byte that is not valid UTF-8, such as a lone 0xE9, is taken as a code point and
        // written back as two UTF-8 bytes.
        AppendUtf8(text, c == kNotUtf8 ? static_cast<unsigned char>(bytes[from]) : c);
    }
    return TerminalSafe(text);
}

}  // namespace ks
