#include <xlsxwriter.h>

#include "export/export_file_formats.h"
#include "export/export_values.h"
#include "platform/errors.h"
#include "platform/text_escapes.h"

namespace ks {
namespace {

// A cell holds at most this many characters; the writer refuses a longer text outright.
constexpr size_t kMaxCellCharacters = 32767;
constexpr const char* kCutMark = "[\u2026]";
constexpr size_t kCutMarkCharacters = 3;

// The text as a cell can hold it: XML's characters only, and a text too long for a cell
// cut at a character's end and marked as cut, never dropped.
std::string CellText(const std::string& text) {
    std::string value = XmlCharacters(text);
    size_t characters = 0, cut = std::string::npos;
    for (size_t at = 0; at < value.size();) {
        const size_t from = at;
        NextCodePoint(value, at);
        // Excel counts a character beyond the basic plane twice.
        characters += at - from == 4 ? 2 : 1;
        if (cut == std::string::npos && characters > kMaxCellCharacters - kCutMarkCharacters)
            cut = from;
        if (characters > kMaxCellCharacters) {
            value.resize(cut);
            return value + kCutMark;
        }
    }
    return value;
}

// The options' date layout as an Excel number format, e.g. "d/m/yyyy".
std::string ExcelDateFormat(const ExportOptions& options) {
    const std::string day = options.leadingZerosInDates ? "dd" : "d";
    const std::string month = options.leadingZerosInDates ? "mm" : "m";
    const std::string year = options.fourDigitYears ? "yyyy" : "yy";
    // Lay out a date whose parts are told apart by value, then name the parts.
    std::string text = FormatExportDate(QDate(3333, 11, 22), options);
    for (const auto& [value, name] : {std::pair<std::string, std::string>{"3333", year},
                                      {"33", year},
                                      {"11", month},
                                      {"22", day}}) {
        if (const size_t at = text.find(value); at != std::string::npos)
            text.replace(at, value.size(), name);
    }
    return text;
}

}  // namespace

void WriteXlsx(const std::vector<ExportRecord>& records, const ExportOptions& options,
               const std::string& file) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (!workbook) throw Error("Cannot Create " + file);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "KSExport");
    lxw_format* title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* date = workbook_add_format(workbook);
    const std::string dateFormat = ExcelDateFormat(options);
    format_set_num_format(date, dateFormat.c_str());
    format_set_align(date, LXW_ALIGN_LEFT);

    // The library takes the texts as char* but only reads them.
    std::string documentTitle = "Kestrel Scout Export",
                generator = XmlCharacters(options.generator);
    lxw_doc_properties properties{};
    properties.title = documentTitle.data();
    properties.comments = generator.data();
    workbook_set_properties(workbook, &properties);

    // The first error the writer reports fails the export; the workbook is still closed.
    lxw_error error = LXW_NO_ERROR;
    const auto check = [&](lxw_error result) {
        if (error == LXW_NO_ERROR) error = result;
    };
    lxw_row_t row = 0;
    for (lxw_col_t c = 0; c < ExportColumns().size(); ++c) {
        check(worksheet_set_column(sheet, c, c, ExportColumns()[c].width, nullptr));
        if (options.titleLine)
            check(worksheet_write_string(sheet, row, c, ExportColumns()[c].title, title));
    }
    if (options.titleLine) ++row;
    for (const ExportRecord& record : records) {
        for (lxw_col_t c = 0; c < ExportColumns().size(); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            if (column.type == ExportType::Date) {
                lxw_datetime value{
                    record.xDate.year(), record.xDate.month(), record.xDate.day(), 0, 0, 0};
                check(worksheet_write_datetime(sheet, row, c, &value, date));
            } else if (column.type == ExportType::Integer) {
                check(worksheet_write_number(
                    sheet, row, c, column.field == ExportField::Rank ? record.Rank : record.Page,
                    nullptr));
            } else {
                check(worksheet_write_string(
                    sheet, row, c, CellText(TextField(record, column.field)).c_str(), nullptr));
            }
        }
        ++row;
    }
    check(workbook_close(workbook));
    if (error != LXW_NO_ERROR) throw Error(std::string(lxw_strerror(error)) + ": " + file);
}

}  // namespace ks
