#pragma once

#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/export_record.h"

namespace ks {

// Document formats, UTF-8 where the format names a character set. Each returns the bytes.

// An HTML page holding one table; the cells are text (an exported anchor shows as its
// source, it is never made live), the titles bold and centred.
std::string RenderHtml(const std::vector<ExportRecord>& records, const ExportOptions& options);

// <KSExport> with one <Record> per record and one element per field, named as the field.
std::string RenderXml(const std::vector<ExportRecord>& records, const ExportOptions& options);

// An array with one object per record, keyed by the column titles in column order.
std::string RenderJson(const std::vector<ExportRecord>& records, const ExportOptions& options);

// An RTF document holding one table with single borders around every cell.
std::string RenderRtf(const std::vector<ExportRecord>& records, const ExportOptions& options);

}  // namespace ks
