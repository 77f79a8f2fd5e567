#include "export/export_values.h"

#include <QString>
#include <cstdio>

namespace ks {

std::string FormattedValue(const ExportRecord& record, const ExportColumn& column,
                           const ExportOptions& options) {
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
            return TextField(record, column.field);
    }
}

std::string ValidUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : ValidUtf8(text)) {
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
                const bool control =
                    static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
                out += control ? ' ' : c;
        }
    }
    return out;
}

std::string JsonQuoted(const std::string& text) {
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

}  // namespace ks
