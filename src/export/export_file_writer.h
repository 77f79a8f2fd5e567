#pragma once

#include <string>
#include <vector>

#include "export/export_writer.h"

namespace ks {

// Writes `records` to `path` in `format`, whole or not at all (an old file stays when it
// fails). Throws Error "Cannot Create <path>" or the system's or library's message.
void WriteExportFile(ExportFormat format, const std::vector<ExportRecord>& records,
                     const ExportOptions& options, const std::string& path);

}  // namespace ks
