/*
 * Runs the cut command. It resolves --engine against the catalogue, loads that engine into a fresh
 * SearchRun and hands the run to ListCutPage, whose result is the exit code.
 */
#include "cli/commands.h"
#include "cli/cut_listing.h"
#include "cli/name_match.h"

namespace ks {

int CutCommand(const CliOptions& options, CliContext& context) {
    std::vector<std::string> known = {"settings", "catalogue", "engine"};
    known.insert(known.end(), kCutListingOptions.begin(), kCutListingOptions.end());
    options.AllowOnly(known);
    if (!options.Has("engine")) throw UsageError{"cut needs --engine"};
    // Usage is checked before the catalogue is opened, so a missing --page or a bad --format fails
    // without reading it.
    CheckCutListingOptions(options, "cut");

    SearchRun run;
    Catalogue& catalogue = context.OpenCatalogue();
    const std::string engine = MatchEngineName(catalogue, options.Value("engine"));
    run.Use(LoadNamedEngine(catalogue, engine));
    return ListCutPage(options, std::move(run));
}

}  // namespace ks
