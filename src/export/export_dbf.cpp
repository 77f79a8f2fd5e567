#include <shapefil.h>

#include "export/export_file_formats.h"
#include "export/export_values.h"
#include "platform/errors.h"

namespace ks {
namespace {

constexpr int kTextWidth = 254;  // the longest character field dBase has

// dBase field names have at most ten characters.
const char* DbfName(const ExportColumn& column) {
    return column.field == ExportField::SearchEngine ? "SearchEng" : column.name;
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
                ok &= DBFAddField(dbf, DbfName(column), FTString, kTextWidth, 0) >= 0;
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
                // Texts longer than the field are cut by the library, which is no failure here.
                DBFWriteStringAttribute(dbf, index, c, TextField(record, column.field).c_str());
            }
        }
        ++index;
    }
    DBFClose(dbf);
    if (!ok) throw Error("Cannot Create " + file);
}

}  // namespace ks
