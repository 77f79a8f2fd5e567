/*
 * Turns record fields into strings and makes text fit for XML. FormattedValue differs from
 * PlainValue only for the date, which it formats by the options. XmlEscaped runs its input through
 * XmlCharacters first, so escaping only sees characters XML can hold.
 */
#include "export/export_values.h"

#include <QString>

#include "platform/text_escapes.h"

namespace ks {

std::string FormattedValue(const ExportRecord& record, const ExportColumn& column,
                           const ExportOptions& options) {
    // Only the date depends on the options; every other field falls through to PlainValue.
    if (column.field == ExportField::xDate) return FormatExportDate(record.xDate, options);
    return PlainValue(record, column);
}

std::string PlainValue(const ExportRecord& record, const ExportColumn& column) {
    switch (column.field) {
        case ExportField::xDate:
            return record.xDate.toString(Qt::ISODate).toStdString();
        case ExportField::Rank:
            return std::to_string(record.Rank);
        case ExportField::Page:
            return std::to_string(record.Page);
        default:
            // Every field not named above is read through TextField.
            return TextField(record, column.field);
    }
}

std::string XmlCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // NextCodePoint moves `at` past the character it reads; the loop depends on that to
        // progress.
        const char32_t c = NextCodePoint(text, at);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out += ' ';
        } else if (c == 0xFFFE || c == 0xFFFF || c == kNotUtf8) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    // The cleaned text is valid UTF-8, whose multibyte sequences contain no ASCII bytes, so
    // escaping byte by byte leaves them intact.
    for (const char c : XmlCharacters(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace ks
