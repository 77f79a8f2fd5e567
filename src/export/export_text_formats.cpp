/*
 * Renders records as four line-based text formats: delimited text, SYLK, DIF and LDIF, each built
 * into one string. Each renderer walks ExportColumns() in order for each record and takes the
 * field's text from FormattedValue, so all four agree on column order and value formatting. The
 * helpers in the unnamed namespace only fit that text to one format's quoting or character rules.
 */
#include "export/export_text_formats.h"

#include <QByteArray>

#include "platform/text_escapes.h"
#include "export/export_values.h"

namespace ks {
namespace {

// Line-based formats keep a value on its line.
std::string OneLine(std::string text) {
    // Each CR and each LF becomes one blank, so a CRLF pair becomes two blanks and the length does
    // not change.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

std::string Replaced(const std::string& text, char from, const std::string& to) {
    std::string out;
    // Every occurrence of the character is replaced, e.g. Replaced("a;b", ';', ";;") gives "a;;b".
    for (char c : text) out += c == from ? to : std::string(1, c);
    return out;
}

// Only integer columns are written unquoted as numbers in SYLK and DIF; dates go out as text
// there.
bool IsNumber(const ExportColumn& column) { return column.type == ExportType::Integer; }

// Attribute names of LDIF allow letters, digits and hyphens only.
std::string LdifName(const ExportColumn& column) {
    std::string name;
    // Only blanks are dropped, so a title such as "Search Term" gives "SearchTerm"; every other
    // character stays.
    for (const char* c = column.title; *c; ++c)
        if (*c != ' ') name += *c;
    return name;
}

// A value is written plainly only if it does not start with a blank, colon or '<', does not end in
// a blank, and has no NUL, CR, LF or non-ASCII byte; the empty value counts as plain.
bool LdifSafe(const std::string& value) {
    if (value.empty()) return true;
    if (value.front() == ' ' || value.front() == ':' || value.front() == '<' || value.back() == ' ')
        return false;
    for (unsigned char c : value)
        if (c == 0 || c == '\r' || c == '\n' || c > 0x7f) return false;
    return true;
}

}  // namespace

std::string RenderDelimited(const std::vector<ExportRecord>& records,
                            const ExportOptions& options) {
    const std::string& sep = options.fieldSeparator;
    std::string out;
    if (options.titleLine) {
        for (size_t i = 0; i < ExportColumns().size(); ++i)
            out += (i ? sep : "") + CsvField(ExportColumns()[i].title, sep);
        out += options.recordSeparator;
    }
    for (const ExportRecord& record : records) {
        for (size_t i = 0; i < ExportColumns().size(); ++i)
            out +=
                (i ? sep : "") + CsvField(FormattedValue(record, ExportColumns()[i], options), sep);
        out += options.recordSeparator;
    }
    return out;
}

std::string RenderSylk(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    // Semicolons separate SYLK fields, so any semicolon in the generator text is doubled.
    std::string out = "ID;P" + Replaced(options.generator, ';', ";;") + "\r\n";
    const auto cell = [&](size_t row, size_t column, const std::string& value, bool number) {
        // Rows and columns count from 1; when there is a title line it takes row 1 and the records
        // start at row 2.
        out += "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K";
        // A number follows K unquoted; text is put on one line, has its semicolons doubled and is
        // quoted.
        out += number ? value : "\"" + Replaced(OneLine(value), ';', ";;") + "\"";
        out += "\r\n";
    };
    size_t row = 1;
    if (options.titleLine) {
        for (size_t c = 0; c < ExportColumns().size(); ++c)
            cell(row, c + 1, ExportColumns()[c].title, false);
        ++row;
    }
    for (const ExportRecord& record : records) {
        for (size_t c = 0; c < ExportColumns().size(); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            cell(row, c + 1, FormattedValue(record, column, options), IsNumber(column));
        }
        ++row;
    }
    return out + "E\r\n";
}

std::string RenderDif(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    const auto text = [](const std::string& value) {
        return "1,0\r\n\"" + Replaced(OneLine(value), '"', "\"\"") + "\"\r\n";
    };
    // The title line counts as a tuple, e.g. 10 records with a title give TUPLES 0,11.
    const size_t tuples = records.size() + (options.titleLine ? 1 : 0);
    // text() begins with the five characters "1,0\r\n"; substr(5) drops them and leaves the quoted
    // generator as the string line of the TABLE item.
    std::string out = "TABLE\r\n0,1\r\n" + text(options.generator).substr(5);
    out += "VECTORS\r\n0," + std::to_string(ExportColumns().size()) + "\r\n\"\"\r\n";
    out += "TUPLES\r\n0," + std::to_string(tuples) + "\r\n\"\"\r\n";
    out += "DATA\r\n0,0\r\n\"\"\r\n";
    if (options.titleLine) {
        out += "-1,0\r\nBOT\r\n";
        for (const ExportColumn& column : ExportColumns()) out += text(column.title);
    }
    for (const ExportRecord& record : records) {
        out += "-1,0\r\nBOT\r\n";
        for (const ExportColumn& column : ExportColumns()) {
            const std::string value = FormattedValue(record, column, options);
            // A number is written as the numeric pair "0,value" followed by V; any other value is
            // written as the string pair "1,0" and its quoted text.
            out += IsNumber(column) ? "0," + value + "\r\nV\r\n" : text(value);
        }
    }
    return out + "-1,0\r\nEOD\r\n";
}

std::string RenderLdif(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    std::string out = "version: 1\n";
    int number = 0;
    for (const ExportRecord& record : records) {
        // Entries are numbered from 1 in their dn, and each one is preceded by an empty line.
        out += "\ndn: cn=Result " + std::to_string(++number) + "\nobjectClass: extensibleObject\n";
        for (const ExportColumn& column : ExportColumns()) {
            const std::string value = FormattedValue(record, column, options);
            out += LdifName(column);
            if (LdifSafe(value)) {
                out += ": " + value + "\n";
            } else {
                // The base64 encodes the value's raw bytes unchanged.
                out += ":: " + QByteArray::fromStdString(value).toBase64().toStdString() + "\n";
            }
        }
    }
    return out;
}

}  // namespace ks
