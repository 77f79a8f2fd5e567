/*
 * Turns arbitrary bytes into text that UTF-8, JSON, CSV, URLs and terminals can hold.
 * NextCodePoint is the shared decoder. Each encoder loops over the input with it, so every byte
 * ends up either in a decoded code point or in a kNotUtf8 result that advances a single byte. Each
 * encoder then decides how to write that result: as U+FFFD, as an escape, or as the character
 * itself.
 */
#include "platform/text_escapes.h"

#include <QByteArray>
#include <cstdio>

namespace ks {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The C0 and C1 control characters and DEL.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Formats `value` with the printf layout into a small stack buffer. The layouts and values the
// callers pass produce at most six characters.
void AppendHexEscape(std::string& out, const char* layout, unsigned value) {
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, layout, value);
    out += escaped;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t c = 0, least = 0;
    // Lead bytes C0, C1 and F5 to FF keep length 0, because they can only start overlong or
    // out-of-range forms. Example: E2 82 AC gives length 3 and c = 0x02, then 0x82, then 0x20AC.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kNotUtf8;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kNotUtf8;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // The lead-byte ranges cannot exclude every overlong or too-large form, so the decoded value
    // is checked as well. For example, E0 80 80 decodes to 0, which is below 0x800, and is
    // rejected.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kNotUtf8;
    }
    at += length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        AppendUtf8(out, c == kNotUtf8 ? kReplacement : c);
    }
    return out;
}

std::string JsonQuoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        // kNotUtf8 is above 0x20, so invalid bytes fall through to the last branch and become
        // U+FFFD. DEL and C1 characters are written unescaped, which JSON allows.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            AppendHexEscape(out, "\\u%04x", c);
        } else {
            AppendUtf8(out, c == kNotUtf8 ? kReplacement : c);
        }
    }
    return out + "\"";
}

std::string CsvField(std::string_view text, std::string_view separator) {
    // Only the first byte is checked: "-5" becomes "'-5", while "5-" is left as it is.
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    const std::string value = (formula ? "'" : "") + ValidUtf8(text);
    const bool quote = value.find_first_of("\"\r\n") != std::string::npos ||
                       (!separator.empty() && value.find(separator) != std::string::npos);
    if (!quote) return value;
    std::string out = "\"";
    // Inside quotes each double quote is doubled, so a"b becomes "a""b".
    for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string PercentEncoded(std::string_view text, std::string_view keep) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()))
        .toPercentEncoding(QByteArray(keep.data(), static_cast<qsizetype>(keep.size())))
        .toStdString();
}

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t from = at;
        const char32_t c = NextCodePoint(text, at);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == kNotUtf8) {
            // The original byte at `from` is printed, since the decoder gives no value for it.
            // Because `at` has moved only one byte, a bad multi-byte sequence yields one escape
            // per byte.
            AppendHexEscape(out, "\\x%02x", static_cast<unsigned char>(text[from]));
        } else if (IsControl(c)) {
            AppendHexEscape(out, c < 0x80 ? "\\x%02x" : "\\u%04x", c);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace ks
