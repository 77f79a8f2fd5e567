#include <shapefil.h>

#include "export/export_file_formats.h"
#include "export/export_values.h"
#include "platform/errors.h"
#include "platform/text_escapes.h"

namespace ks {
namespace {

constexpr size_t kTextWidth = 254;  // the longest character field dBase has

// dBase field names have at most ten characters.
const char* DbfName(const ExportColumn& column) {
    return column.field == ExportField::SearchEngine ? "SearchEng" : column.name;
}

// A text as a character field holds it: valid UTF-8 without NUL (which would end it
// early), cut at a character's end to the field's width.
std::string FieldText(const std::string& text) {
    std::string value = ValidUtf8(text);
    for (char& c : value)
        if (c == '\0') c = ' ';
    size_t end = 0;
    for (size_t at = 0; at < value.size();) {
        NextCodePoint(value, at);
        if (at > kTextWidth) break;
        end = at;
    }
    value.resize(end);
    return value;
}

}  // namespace

void WriteDbf(const std::vector<ExportRecord>& records, const std::string& file) {
    DBFHandle dbf = DBFCreate(file.c_str());
    if (!dbf) throw Error("Cannot Create " + file);
    bool ok = true;
    for (const ExportColumn& column : ExportColumns()) {
        switch (column.type) {
            case ExportType::Date:
                ok &= DBFAddNativeFieldType(dbf, DbfName(column), 'D', 8, 0) >= 0;
                break;
            case ExportType::Integer:
                ok &= DBFAddField(dbf, DbfName(column), FTInteger, 10, 0) >= 0;
                break;
            case ExportType::Text:
                ok &= DBFAddField(dbf, DbfName(column), FTString, static_cast<int>(kTextWidth),
                                  0) >= 0;
                break;
        }
    }
    int index = 0;
    for (const ExportRecord& record : ok ? records : std::vector<ExportRecord>{}) {
        for (int c = 0; c < static_cast<int>(ExportColumns().size()); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            if (column.type == ExportType::Integer) {
                ok &= DBFWriteIntegerAttribute(
                          dbf, index, c,
                          column.field == ExportField::Rank ? record.Rank : record.Page) != 0;
            } else if (column.type == ExportType::Date) {
                // The library writes numbers into date fields; a date is its eight digits.
                std::string value = record.xDate.toString("yyyyMMdd").toStdString();
                ok &= DBFWriteAttributeDirectly(dbf, index, c, value.data()) != 0;
            } else {
                ok &= DBFWriteStringAttribute(
                          dbf, index, c, FieldText(TextField(record, column.field)).c_str()) != 0;
            }
        }
        ++index;
    }
    DBFClose(dbf);
    if (!ok) throw Error("Cannot Create " + file);
}

}  // namespace ks
