#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/export_record.h"

namespace ks {

enum class ExportFormat {
    Html,
    Text,
    Excel,
    Xml,
    Json,
    Sql,
    Sqlite,
    Pdf,
    Rtf,
    Sylk,
    Dif,
    Ldif,
    DBase
};

struct ExportFormatInfo {
    ExportFormat format;
    const char* key;      // stable name in specifications and on the command line
    const char* caption;  // what the wizard lists
    const char* extension;
};

// The formats offered, HTML (the preselected one) first.
const std::vector<ExportFormatInfo>& ExportFormats();
const ExportFormatInfo& FormatInfo(ExportFormat format);
std::optional<ExportFormat> ExportFormatByKey(const std::string& key);

// The bytes of a format written as text (all but Excel, SQLite, PDF and dBase); nullopt for
// the others.
std::optional<std::string> RenderExportText(ExportFormat format,
                                            const std::vector<ExportRecord>& records,
                                            const ExportOptions& options);

}  // namespace ks
