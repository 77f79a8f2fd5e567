/*
 * Renders the records as HTML, XML, JSON or RTF text. Each renderer walks ExportColumns() in order
 * for every record. HTML and RTF take each value's display text from FormattedValue and honour the
 * title-line option. XML and JSON take PlainValue and never write a title row. RTF rows are built
 * by RtfRow, which spaces the cell edges by column width and escapes each cell with RtfText.
 */
#include "export/export_markup_formats.h"

#include <QString>

#include "platform/text_escapes.h"
#include "export/export_values.h"

namespace ks {
namespace {

const char* AlignOf(const ExportColumn& column) {
    return column.alignment == ExportAlignment::Right ? "right" : "left";
}

std::string RtfText(const std::string& text) {
    std::string out;
    for (const char32_t c :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4()) {
        // Backslash and braces are RTF control characters, so a backslash keeps them literal.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c == '\r' || c < 0x20) {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x10000) {
            out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        } else {
            out += '?';
        }
    }
    return out;
}

// One table row; the cell edges in twips, spread over a 6.5 inch line by the column widths.
std::string RtfRow(const std::vector<std::string>& cells, bool title) {
    // The widths are summed first so each cumulative edge can be scaled onto the 9360-twip line.
    // With widths 10, 8, 8, 64, 30, 64 the total is 184, so the first edge is 9360*10/184 = 508
    // and the last is exactly 9360.
    int total = 0;
    for (const ExportColumn& column : ExportColumns()) total += column.width;
    std::string out = "\\trowd\\trgaph60\\trqc";
    int edge = 0, sum = 0;
    for (const ExportColumn& column : ExportColumns()) {
        sum += column.width;
        // Multiplying before dividing, and scaling the running sum rather than each width, keeps
        // the rounding error from accumulating across cells.
        edge = 9360 * sum / total;
        out +=
            "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
            "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
            std::to_string(edge);
    }
    out += "\r\n";
    // Cells are matched to ExportColumns() by index, so `cells` must not hold more entries than
    // there are columns.
    for (size_t i = 0; i < cells.size(); ++i) {
        const ExportColumn& column = ExportColumns()[i];
        // Titles are centred and bold at 10 points (\fs counts half-points), and values are
        // aligned by column at 8 points; \b0 ends the bold after a title cell.
        const char* align = title                                        ? "\\qc"
                            : column.alignment == ExportAlignment::Right ? "\\qr"
                                                                         : "\\ql";
        out += std::string("\\pard\\intbl") + align + (title ? "\\b\\fs20 " : "\\fs16 ") +
               RtfText(cells[i]) + (title ? "\\b0" : "") + "\\cell\r\n";
    }
    return out + "\\row\r\n";
}

}  // namespace

// The generator is escaped once and used for both the meta tag and the title. Cell values are
// XML-escaped, so an anchor in a cell shows as its source text.
std::string RenderHtml(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    const std::string generator = XmlEscaped(options.generator);
    std::string out =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"generator\" content=\"" +
        generator + "\">\r\n<title>" + generator +
        "</title>\r\n<style>\r\n"
        "th { font: bold 13px \"MS Sans Serif\", sans-serif; text-align: center; }\r\n"
        "td { font: 11px \"MS Sans Serif\", sans-serif; background: white; }\r\n"
        "</style>\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" "
        "cellpadding=\"2\">\r\n";
    if (options.titleLine) {
        out += "<tr>";
        for (const ExportColumn& column : ExportColumns())
            out += std::string("<th>") + column.title + "</th>";
        out += "</tr>\r\n";
    }
    for (const ExportRecord& record : records) {
        out += "<tr>";
        for (const ExportColumn& column : ExportColumns())
            out += std::string("<td align=\"") + AlignOf(column) + "\">" +
                   XmlEscaped(FormattedValue(record, column, options)) + "</td>";
        out += "</tr>\r\n";
    }
    return out + "</table>\r\n</body>\r\n</html>\r\n";
}

std::string RenderXml(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KSExport generator=\"" +
                      XmlEscaped(options.generator) + "\">\r\n";
    for (const ExportRecord& record : records) {
        out += "  <Record>";
        // Element names are the scratch table's field names, so every record has xDate, Rank,
        // Page, URL, SearchEngine and SearchTerm in that order.
        for (const ExportColumn& column : ExportColumns())
            out += std::string("<") + column.name + ">" + XmlEscaped(PlainValue(record, column)) +
                   "</" + column.name + ">";
        out += "</Record>\r\n";
    }
    return out + "</KSExport>\r\n";
}

std::string RenderJson(const std::vector<ExportRecord>& records, const ExportOptions&) {
    std::string out = "[";
    for (size_t r = 0; r < records.size(); ++r) {
        // Each object starts on its own line, indented two spaces and preceded by a comma after
        // the first; an empty list renders as "[]" and a newline.
        out += r ? ",\n  {" : "\n  {";
        for (size_t c = 0; c < ExportColumns().size(); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            const std::string value = PlainValue(records[r], column);
            // Integer columns are written bare as JSON numbers, while the date and texts are
            // quoted. The keys are titles, so one key reads "Search Engine".
            out += (c ? ", " : "") + JsonQuoted(column.title) + ": " +
                   (column.type == ExportType::Integer ? value : JsonQuoted(value));
        }
        out += "}";
    }
    return out + (records.empty() ? "]\n" : "\n]\n");
}

// The font table names font 0, which every row's text uses. The generator goes into the document
// comment through the same escaping as the cells.
std::string RenderRtf(const std::vector<ExportRecord>& records, const ExportOptions& options) {
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}\r\n"
        "{\\info{\\title Kestrel Scout Export}{\\doccomm " +
        RtfText(options.generator) + "}}\r\n";
    if (options.titleLine) {
        std::vector<std::string> titles;
        for (const ExportColumn& column : ExportColumns()) titles.emplace_back(column.title);
        out += RtfRow(titles, true);
    }
    for (const ExportRecord& record : records) {
        std::vector<std::string> cells;
        for (const ExportColumn& column : ExportColumns())
            cells.push_back(FormattedValue(record, column, options));
        out += RtfRow(cells, false);
    }
    return out + "\\pard\\par\r\n}\r\n";
}

}  // namespace ks
