#include <iostream>

#include "cli/commands.h"
#include "results/export_record.h"
#include "results/export_writer.h"
#include "results/results_file.h"

namespace ks {
namespace {

ExportMode ModeNamed(const std::string& name) {
    if (name == "targets") return ExportMode::LinkTargets;
    if (name == "texts") return ExportMode::LinkTexts;
    if (name == "anchors") return ExportMode::Anchors;
    throw UsageError{"--links takes targets, texts or anchors, not '" + name + "'"};
}

}  // namespace

int ConvertCommand(const CliOptions& options, CliContext&) {
    options.AllowOnly({"settings", "catalogue", "input", "format", "output", "links"});
    if (!options.Has("input")) throw UsageError{"convert needs --input"};
    const std::string format = options.Value("format", "csv");
    if (format != "csv" && format != "json")
        throw UsageError{"--format takes csv or json, not '" + format + "'"};
    const ExportMode mode = ModeNamed(options.Value("links", "targets"));

    ResultGrid grid;
    LoadResultsFile(grid, options.Value("input"));
    const std::vector<ExportRecord> records = MakeExportRecords(grid, mode);

    ExportOptions exportOptions;
    ApplyExportDateFormats(exportOptions, SystemShortDateFormat());
    exportOptions.fieldSeparator = std::string(1, ',');
    const ExportFormat exportFormat = format == "csv" ? ExportFormat::Text : ExportFormat::Json;
    if (options.Has("output")) {
        WriteExportFile(exportFormat, records, exportOptions, options.Value("output"));
    } else {
        std::cout << *RenderExportText(exportFormat, records, exportOptions) << std::flush;
    }
    return 0;
}

}  // namespace ks
