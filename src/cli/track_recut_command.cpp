// track recut: archived pages cut again with the current scripts, no request sent.
#include <iostream>

#include "cli/commands.h"
#include "cli/tracking_context.h"
#include "tracking/recut.h"

namespace ks {

int TrackRecutCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "db", "engine", "since"});
    const std::time_t since = SinceOption(options);
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    const RecutCount count =
        RecutArchive(db, context.OpenCatalogue(), options.Value("engine"), since);
    std::cout << count.checks << " checks cut again, " << count.changed << " changed, "
              << count.unreadable << " could not be read\n";
    return count.unreadable > 0 ? kExitEngineProblems : 0;
}

}  // namespace ks
