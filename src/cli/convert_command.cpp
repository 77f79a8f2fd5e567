/*
 * Runs the convert command. It checks the options, loads the results file named by --input into a
 * grid, and turns the grid into export records under the --links mode. It then renders those
 * records as comma-separated text or JSON. The text is written to --output in one atomic write, or
 * printed on stdout when --output is absent. A bad --format or --links value throws UsageError
 * before the input file is read.
 */
#include <iostream>

#include "cli/commands.h"
#include "export/export_record.h"
#include "export/export_writer.h"
#include "platform/durable_write.h"
#include "results/results_file.h"

namespace ks {
namespace {

// Maps the --links value to an export mode, matching the exact lower-case word only; the default
// "targets" comes from the caller.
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
    // Comma-separated text is the Text export format with a single comma as field separator; the
    // separator is set even for JSON output.
    exportOptions.fieldSeparator = std::string(1, ',');
    // Only "csv" and "json" get past the check above, so anything that is not "csv" is JSON here.
    const ExportFormat exportFormat = format == "csv" ? ExportFormat::Text : ExportFormat::Json;
    const std::string text = *RenderExportText(exportFormat, records, exportOptions);
    if (options.Has("output")) {
        WriteFileAtomically(options.Value("output"), text);
    } else {
        std::cout << text << std::flush;
    }
    return 0;
}

}  // namespace ks
