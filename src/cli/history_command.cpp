// history: one row per check; history merge: shards' histories joined.
#include <iostream>

#include "cli/commands.h"
#include "cli/table_writer.h"
#include "cli/tracking_context.h"
#include "tracking/history_merge.h"
#include "tracking/iso_time.h"

namespace ks {
namespace {

// Runs history merge: the --db target is created when missing, each FILE is merged into it in
// turn, and the runs and checks added are printed per file.
int HistoryMerge(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "db"});
    const std::vector<std::string>& words = options.Positional();
    if (words.size() < 3) throw UsageError{"history merge needs at least one FILE to merge"};
    if (!options.Has("db")) throw UsageError{"history merge needs --db TARGET"};
    TrackingDb target(TrackingFile(options, context), TrackingDb::Opening::CreateWhenMissing);
    // Positional words 0 and 1 are "history" and "merge", so the files start at index 2.
    for (size_t i = 2; i < words.size(); ++i) {
        const MergeCount count = MergeHistory(target, words[i]);
        std::cout << words[i] << ": " << count.runs << " runs, " << count.checks
                  << " checks added\n";
    }
    return 0;
}

// An empty text becomes a null cell rather than an empty string.
Cell TextOrNull(const std::string& text) { return text.empty() ? Cell::Null() : Cell::Of(text); }

}  // namespace

int HistoryCommand(const CliOptions& options, CliContext& context) {
    const std::vector<std::string>& words = options.Positional();
    // Merge is dispatched before AllowOnly, because it accepts its own, narrower option set.
    if (words.size() >= 2 && words[1] == "merge") return HistoryMerge(options, context);
    // words always holds "history" itself, so a size other than 1 means words[1] exists.
    if (words.size() != 1) throw UsageError{"unknown history command '" + words[1] + "'"};
    options.AllowOnly({"settings", "catalogue", "db", "term", "site", "engine", "since", "format"});
    HistoryFilter filter{options.Value("term"), options.Value("site"), options.Value("engine"),
                         SinceOption(options)};
    // Rows are written in tsv unless --format says otherwise, with these eleven columns in this
    // order.
    TableWriter writer(std::cout, options.Value("format", "tsv"),
                       {"time", "term", "site", "engine", "outcome", "rank", "page", "url",
                        "request", "reason", "run"});
    // Unlike merge, listing history needs the database to exist already.
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    for (const CheckRecord& check : db.History(filter)) {
        // Rank, page and URL are filled only for a Found check; for any other outcome they are
        // null.
        const bool found = check.outcome == Outcome::Found;
        writer.Row({Cell::Of(FormatIsoTime(check.time)), Cell::Of(check.term), Cell::Of(check.site),
                    Cell::Of(check.engine), Cell::Of(OutcomeName(check.outcome)),
                    found ? Cell::Number(check.rank) : Cell::Null(),
                    found ? Cell::Number(check.page) : Cell::Null(),
                    found ? TextOrNull(check.url) : Cell::Null(), TextOrNull(check.request),
                    Cell::Of(check.reason), Cell::Number(check.run)});
    }
    writer.Finish();
    return 0;
}

}  // namespace ks
