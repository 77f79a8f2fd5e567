/*
 * Turns history rows and check records into an ExportSheet of named columns and typed cells, then
 * renders that sheet as CSV, JSON or an XLSX workbook. Every cell is Text, Number or Null, and
 * each writer honours the kind: Null is empty in CSV and XLSX and null in JSON. Text passes
 * through ValidUtf8 for CSV and XLSX, and through JsonQuoted for JSON. The file reaches disk
 * through WriteFileAtomically or, for XLSX, through a temporary file that replaces the target.
 */
#include "app/history_export.h"

#include <xlsxwriter.h>

#include <QFileInfo>

#include "platform/durable_write.h"
#include "platform/errors.h"
#include "platform/text_escapes.h"
#include "tracking/iso_time.h"

namespace ks {
namespace {

ExportCell Rank(const std::optional<int32_t>& rank) {
    return rank ? ExportCell::Number(*rank) : ExportCell{};
}

ExportCell TextOrNull(const std::string& text) {
    return text.empty() ? ExportCell{} : ExportCell::Of(text);
}

// Same gives 0, Up a positive and Down a negative number. A rank going from 8 to 5 (Up 3) exports
// 3, and one going from 5 to 8 exports -3. Entered, Left and None have no number and become Null.
std::optional<int64_t> ChangeValue(const RankChange& change) {
    switch (change.kind) {
        case RankChange::Kind::Same:
            return 0;
        case RankChange::Kind::Up:
            return change.places;
        case RankChange::Kind::Down:
            return -change.places;
        default:
            return std::nullopt;
    }
}

// Entered and Left have no number, so they go to the "change note" column instead.
std::string ChangeWord(const RankChange& change) {
    switch (change.kind) {
        case RankChange::Kind::Entered:
            return "entered";
        case RankChange::Kind::Left:
            return "left";
        default:
            return {};
    }
}

// A field quoted when it holds a comma, a double quote or a line break (RFC 4180).
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    // Each double quote is doubled inside the surrounding quotes: a"b becomes "a""b".
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string RenderCsv(const ExportSheet& sheet) {
    std::string out;
    // Writes one CSV line, comma separated and ended by CRLF. textOf picks the string of either a
    // header name or a cell.
    const auto line = [&](const auto& values, const auto& textOf) {
        for (size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "") + CsvField(ValidUtf8(textOf(values[i])));
        out += "\r\n";
    };
    line(sheet.columns, [](const std::string& name) { return name; });
    for (const auto& row : sheet.rows) line(row, [](const ExportCell& cell) { return cell.text; });
    return out;
}

std::string RenderJson(const ExportSheet& sheet) {
    std::string out = "[";
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        // Each row is one object on its own line, keyed by the column names in order, so rows[r]
        // must hold at least columns.size() cells.
        out += r ? ",\n {" : "\n {";
        for (size_t c = 0; c < sheet.columns.size(); ++c) {
            const ExportCell& cell = sheet.rows[r][c];
            out += (c ? ", " : "") + JsonQuoted(sheet.columns[c]) + ": ";
            // Number cells go out unquoted, which is valid JSON because their text comes from
            // std::to_string.
            out += cell.kind == ExportCell::Kind::Null     ? "null"
                   : cell.kind == ExportCell::Kind::Number ? cell.text
                                                           : JsonQuoted(cell.text);
        }
        out += "}";
    }
    return out + "\n]\n";
}

void WriteXlsx(const ExportSheet& sheet, const std::string& file) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (!workbook) throw Error("Cannot Create " + file);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, "History");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Row 0 holds the bold column names; data rows start at row 1.
    for (lxw_col_t c = 0; c < sheet.columns.size(); ++c)
        worksheet_write_string(worksheet, 0, c, ValidUtf8(sheet.columns[c]).c_str(), bold);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (lxw_col_t c = 0; c < sheet.rows[r].size(); ++c) {
            const ExportCell& cell = sheet.rows[r][c];
            if (cell.kind == ExportCell::Kind::Number) {
                // The text of a Number cell is parsed back to a double. Null cells are skipped and
                // stay blank.
                worksheet_write_number(worksheet, row, c, std::stod(cell.text), nullptr);
            } else if (cell.kind == ExportCell::Kind::Text) {
                worksheet_write_string(worksheet, row, c, ValidUtf8(cell.text).c_str(), nullptr);
            }
        }
    }
    // workbook_close writes the file and frees the workbook. Its error becomes an Error naming the
    // file.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw Error(std::string(lxw_strerror(error)) + ": " + file);
}

}  // namespace

std::optional<TableFileFormat> TableFormatOfFile(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == "csv") return TableFileFormat::Csv;
    if (suffix == "xlsx") return TableFileFormat::Xlsx;
    if (suffix == "json") return TableFileFormat::Json;
    return std::nullopt;
}

ExportSheet HistoryTableExport(const std::vector<HistoryRow>& rows) {
    ExportSheet sheet{{"term", "site", "engine", "rank", "outcome", "change", "change note", "best",
                       "worst", "time"},
                      {}};
    for (const HistoryRow& row : rows) {
        // The rank is filled only when the last check found the site. Otherwise the rank cell is
        // Null, while the outcome column still names what happened.
        const bool found = row.last && row.last->outcome == Outcome::Found;
        const std::optional<int64_t> change = ChangeValue(row.change);
        sheet.rows.push_back(
            {ExportCell::Of(row.item.term), ExportCell::Of(row.item.site),
             ExportCell::Of(row.item.engine),
             found ? ExportCell::Number(row.last->rank) : ExportCell{},
             row.last ? ExportCell::Of(OutcomeName(row.last->outcome)) : ExportCell{},
             change ? ExportCell::Number(*change) : ExportCell{},
             TextOrNull(ChangeWord(row.change)), Rank(row.best), Rank(row.worst),
             row.last ? ExportCell::Of(FormatIsoTime(row.last->time)) : ExportCell{}});
    }
    return sheet;
}

ExportSheet CheckHistoryExport(const std::vector<CheckRecord>& checks) {
    ExportSheet sheet{{"time", "term", "site", "engine", "outcome", "rank", "page", "url",
                       "request", "reason", "run"},
                      {}};
    for (const CheckRecord& check : checks) {
        const bool found = check.outcome == Outcome::Found;
        sheet.rows.push_back({ExportCell::Of(FormatIsoTime(check.time)), ExportCell::Of(check.term),
                              ExportCell::Of(check.site), ExportCell::Of(check.engine),
                              ExportCell::Of(OutcomeName(check.outcome)),
                              found ? ExportCell::Number(check.rank) : ExportCell{},
                              found ? ExportCell::Number(check.page) : ExportCell{},
                              found ? TextOrNull(check.url) : ExportCell{},
                              TextOrNull(check.request), ExportCell::Of(check.reason),
                              ExportCell::Number(check.run)});
    }
    return sheet;
}

void WriteTableFile(const ExportSheet& sheet, TableFileFormat format, const std::string& path) {
    switch (format) {
        case TableFileFormat::Csv:
            WriteFileAtomically(path, RenderCsv(sheet));
            return;
        case TableFileFormat::Json:
            WriteFileAtomically(path, RenderJson(sheet));
            return;
        case TableFileFormat::Xlsx:
            // libxlsxwriter writes to a file name, so the workbook goes to a temporary file with
            // the .xlsx suffix, which then replaces path.
            ReplaceThroughTemporary(
                path, ".xlsx", [&](const std::string& temporary) { WriteXlsx(sheet, temporary); });
            return;
    }
}

}  // namespace ks
