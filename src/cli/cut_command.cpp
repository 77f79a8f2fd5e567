#include "cli/commands.h"
#include "cli/cut_listing.h"

namespace ks {

int CutCommand(const CliOptions& options, CliContext& context) {
    std::vector<std::string> known = {"settings", "catalogue", "engine"};
    known.insert(known.end(), kCutListingOptions.begin(), kCutListingOptions.end());
    options.AllowOnly(known);
    if (!options.Has("engine")) throw UsageError{"cut needs --engine"};
    CheckCutListingOptions(options, "cut");

    SearchRun run;
    Catalogue& catalogue = context.OpenCatalogue();
    const std::string engine = options.Value("engine");
    if (!catalogue.Locate(engine)) throw Error("The catalogue has no engine '" + engine + "'");
    catalogue.LoadEngineScript(engine, run.script, run.incPlanBLines, run.startKeyPlanBLines);
    run.signs = catalogue.LoadPageSigns(engine);
    return ListCutPage(options, std::move(run));
}

}  // namespace ks
