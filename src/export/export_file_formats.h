#pragma once

#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/export_record.h"

class QIODevice;

namespace ks {

// Formats written by a library or a database. Each writes the file named (which a caller
// makes a temporary one) and throws Error when the library reports a failure.

// SQL statements that create the table KSExport and insert every record.
std::string RenderSqlInserts(const std::vector<ExportRecord>& records);

// An SQLite database holding the table KSExport with every record.
void WriteSqliteDatabase(const std::vector<ExportRecord>& records, const std::string& file);

// An Excel workbook (.xlsx): one sheet, a bold title row, real dates and numbers.
void WriteXlsx(const std::vector<ExportRecord>& records, const ExportOptions& options,
               const std::string& file);

// A dBase table (.dbf): date, two numbers and three texts of at most 254 bytes each.
void WriteDbf(const std::vector<ExportRecord>& records, const std::string& file);

// A PDF document holding the table as printing lays it out, on A4 pages: the column
// titles on every page, the table centred and shrunk to the page width when wider.
void WritePdf(const std::vector<ExportRecord>& records, const ExportOptions& options,
              QIODevice& device);

}  // namespace ks
