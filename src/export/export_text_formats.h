#pragma once

#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/export_record.h"

namespace ks {

// Line-based formats. Each returns the file's bytes.

// Delimited text: the title line when asked for, then one line per record; fields joined by
// the field separator, lines ended by the record separator; each field as CsvField makes
// it for a spreadsheet (quoted when needed, a formula's first character neutralised).
std::string RenderDelimited(const std::vector<ExportRecord>& records, const ExportOptions& options);

// SYLK (Symbolic Link), one cell record per field.
std::string RenderSylk(const std::vector<ExportRecord>& records, const ExportOptions& options);

// DIF (Data Interchange Format): header, then one tuple per line of the table.
std::string RenderDif(const std::vector<ExportRecord>& records, const ExportOptions& options);

// LDIF: one entry per record; values that are not plain ASCII go in base64.
std::string RenderLdif(const std::vector<ExportRecord>& records, const ExportOptions& options);

}  // namespace ks
