// track rescan: history for a site added later, from the result lists already stored.
#include <iostream>

#include "cli/commands.h"
#include "cli/tracking_context.h"
#include "tracking/rescan.h"

namespace ks {

int TrackRescanCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "db", "site"});
    if (options.Value("site").empty()) throw UsageError{"track rescan needs --site"};
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    const RescanCount count = RescanSite(db, options.Value("site"));
    std::cout << count.found << " found, " << count.notFound << " not-found added\n";
    return 0;
}

}  // namespace ks
