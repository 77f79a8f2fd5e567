/*
 * Produces the KSExport table either as SQL script text or as an SQLite database file. Both use
 * the same CREATE statement and the column list from ExportColumns. The script writes each value
 * as a literal. The database binds the values to one prepared insert, reused for every record
 * inside one transaction that is committed after the last.
 */
#include "export/export_file_formats.h"
#include "export/export_values.h"
#include "platform/errors.h"
#include "platform/sqlite_db.h"
#include "platform/text_escapes.h"

namespace ks {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE KSExport (xDate DATE, Rank INTEGER, Page INTEGER, URL VARCHAR(2048), "
    "SearchEngine VARCHAR(255), SearchTerm VARCHAR(2048))";

std::string ColumnList() {
    std::string list;
    for (const ExportColumn& column : ExportColumns())
        list += (list.empty() ? "" : ", ") + std::string(column.name);
    return list;
}

// A string literal of valid UTF-8. A NUL byte would end the statement for a reader that
// takes C strings, so it is spelled as char(0) joined to the text around it.
std::string SqlLiteral(const std::string& text) {
    std::string out = "'";
    // The text is first made valid UTF-8, and quotes are doubled, so O'Neil becomes 'O''Neil' and
    // a NUL in "a", NUL, "b" becomes 'a' || char(0) || 'b'.
    for (char c : ValidUtf8(text)) {
        if (c == '\'') {
            out += "''";
        } else if (c == '\0') {
            out += "' || char(0) || '";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string RenderSqlInserts(const std::vector<ExportRecord>& records) {
    std::string out = std::string(kCreate) + ";\r\n";
    const std::string insert = "INSERT INTO KSExport (" + ColumnList() + ") VALUES (";
    for (const ExportRecord& record : records) {
        out += insert;
        for (size_t c = 0; c < ExportColumns().size(); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            const std::string value = PlainValue(record, column);
            // Integer columns go in as bare numbers; the date and texts go in as quoted literals.
            out +=
                (c ? ", " : "") + (column.type == ExportType::Integer ? value : SqlLiteral(value));
        }
        out += ");\r\n";
    }
    return out;
}

void WriteSqliteDatabase(const std::vector<ExportRecord>& records, const std::string& file) {
    // The file name is passed twice, as the path and again as the database constructor's third
    // argument.
    SqliteDb db(file, SqliteDb::Mode::Create, file);
    SqliteTransaction transaction(db);
    db.Execute(kCreate);
    SqliteStatement insert(db,
                           "INSERT INTO KSExport (" + ColumnList() + ") VALUES (?, ?, ?, ?, ?, ?)");
    for (const ExportRecord& record : records) {
        // Reset readies the reused statement for the next record's bindings.
        insert.Reset();
        for (size_t c = 0; c < ExportColumns().size(); ++c) {
            const ExportColumn& column = ExportColumns()[c];
            // Statement parameters are numbered from 1, in column order.
            const int index = static_cast<int>(c) + 1;
            if (column.type == ExportType::Integer) {
                // Integer values are bound from the record's fields, not from their text; the only
                // Integer columns are Rank and Page.
                insert.Bind(index,
                            int64_t{column.field == ExportField::Rank ? record.Rank : record.Page});
            } else {
                // The date and texts are bound as valid UTF-8 text taken from PlainValue.
                insert.Bind(index, ValidUtf8(PlainValue(record, column)));
            }
        }
        insert.Step();
    }
    transaction.Commit();
}

}  // namespace ks
