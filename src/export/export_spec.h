#pragma once

#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/export_writer.h"

namespace ks {

// What an export wizard run chose: the format, the file and the options. Specifications are
// saved as small INI files in the configuration folder and loaded from there.
struct ExportSpec {
    ExportFormat format = ExportFormat::Html;
    std::string fileName;
    ExportOptions options;

    bool operator==(const ExportSpec&) const = default;
};

constexpr const char* kExportSpecExtension = ".kse";

// Throws Error when the file cannot be written.
void SaveExportSpec(const ExportSpec& spec, const std::string& file);
// Values the file lacks keep their defaults; throws Error "Cannot open file <file>" when it
// cannot be read.
ExportSpec LoadExportSpec(const std::string& file);
// The specification files in `folder`, sorted by name.
std::vector<std::string> ExportSpecFiles(const std::string& folder);

}  // namespace ks
