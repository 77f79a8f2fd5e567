// track add, remove, list and runs: the tracking list and its runs.
#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/go_usage.h"
#include "cli/name_match.h"
#include "cli/table_writer.h"
#include "cli/tracking_context.h"
#include "platform/clock.h"
#include "tracking/iso_time.h"

namespace ks {
namespace {

// Takes options by value, so the shared kTrackingOptions list is left unchanged.
std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The catalogue's names of the named engines, in any letter case; one unknown name and
// nothing is added.
std::vector<std::string> KnownEngines(const std::vector<std::string>& named, Catalogue& catalogue) {
    std::vector<std::string> known;
    for (const std::string& name : named) {
        // Names are matched in turn. The first failure rethrows with "; nothing was added", which
        // holds because TrackAdd opens the database only after this returns.
        try {
            known.push_back(MatchEngineName(catalogue, name));
        } catch (const UsageError& e) {
            throw UsageError{e.message + "; nothing was added"};
        }
    }
    return known;
}

int TrackAdd(const CliOptions& options, CliContext& context) {
    options.AllowOnly(With(kTrackingOptions, {"term", "site", "engine", "depth", "strict"}));
    const int depth = options.IntValue("depth", 100, 1, 9999);
    const std::vector<std::string> engines = options.Values("engine");
    // Checked before the catalogue or the database is opened, so a refused command touches
    // neither.
    RequireGo({false, true, options.Value("term"), options.Value("site"), depth, engines.size()},
              "track add");
    std::vector<TrackItem> items;
    // One item per matched engine. All items share the term, site, depth and strictness, and each
    // takes its own Now.
    for (const std::string& engine : KnownEngines(engines, context.OpenCatalogue()))
        items.push_back({options.Value("term"), options.Value("site"), engine, depth,
                         options.Has("strict"), SystemClock().Now()});
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::CreateWhenMissing);
    const int added = db.AddItems(items);
    // AddItems reports the new ones and the rest are printed as updated: with three engines, one
    // of them already tracked, this prints "added 2, updated 1".
    std::cout << "added " << added << ", updated " << items.size() - added << "\n";
    return 0;
}

int TrackRemove(const CliOptions& options, CliContext& context) {
    options.AllowOnly(With(kTrackingOptions, {"term", "site", "engine"}));
    // Both term and site are required. --engine may be left out, and whatever list Values gives is
    // passed on to RemoveItems.
    if (options.Value("term").empty()) throw UsageError{"track remove needs --term"};
    if (options.Value("site").empty()) throw UsageError{"track remove needs --site"};
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    const int removed =
        db.RemoveItems(options.Value("term"), options.Value("site"), options.Values("engine"));
    std::cout << "removed " << removed << "\n";
    return 0;
}

// Null for a missing check or for any outcome other than Found, so a failed check never shows a
// rank.
Cell RankCell(const std::optional<CheckRecord>& check) {
    return check && check->outcome == Outcome::Found ? Cell::Number(check->rank) : Cell::Null();
}

int TrackList(const CliOptions& options, CliContext& context) {
    options.AllowOnly(With(kTrackingOptions, {"format"}));
    // Only tsv and json are offered, so --format csv is refused when the writer is constructed.
    TableWriter writer(std::cout, options.Value("format", "tsv"),
                       {"term", "site", "engine", "depth", "strict", "added", "last_outcome",
                        "last_time", "rank", "previous_rank", "best", "worst"},
                       {"tsv", "json"});
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    for (const TrackItem& item : db.Items()) {
        // last is the latest check of any outcome and fills last_outcome and last_time. rank and
        // previous_rank come from the last two read checks instead.
        const ItemSummary summary = db.Summary(item);
        const auto optionalNumber = [](const std::optional<int32_t>& value) {
            return value ? Cell::Number(*value) : Cell::Null();
        };
        writer.Row({Cell::Of(item.term), Cell::Of(item.site), Cell::Of(item.engine),
                    Cell::Number(item.depth), Cell::Of(item.strict ? "yes" : "no"),
                    Cell::Of(FormatIsoTime(item.added)),
                    summary.last ? Cell::Of(OutcomeName(summary.last->outcome)) : Cell::Null(),
                    summary.last ? Cell::Of(FormatIsoTime(summary.last->time)) : Cell::Null(),
                    RankCell(summary.lastRead), RankCell(summary.previousRead),
                    optionalNumber(summary.best), optionalNumber(summary.worst)});
    }
    writer.Finish();
    return 0;
}

int TrackRuns(const CliOptions& options, CliContext& context) {
    options.AllowOnly(With(kTrackingOptions, {"format", "limit"}));
    std::vector<std::string> columns = {"run", "started", "ended", "ending", "shard"};
    // The outcome columns follow kAllOutcomes, and the loop below walks the same order, so each
    // count lands under its own name.
    for (Outcome outcome : kAllOutcomes) columns.push_back(OutcomeName(outcome));
    TableWriter writer(std::cout, options.Value("format", "tsv"), columns, {"tsv", "json"});
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    for (const RunRecord& run : db.Runs(options.IntValue("limit", 20, 1, 1000000))) {
        std::vector<Cell> row = {Cell::Number(run.id), Cell::Of(FormatIsoTime(run.started)),
                                 run.ended ? Cell::Of(FormatIsoTime(run.ended)) : Cell::Null(),
                                 run.ending.empty() ? Cell::Null() : Cell::Of(run.ending),
                                 Cell::Of(run.shard)};
        for (Outcome outcome : kAllOutcomes) {
            const auto count = run.counts.find(outcome);
            // An outcome missing from a run's counts is written as 0, not null, so every row fills
            // every outcome column.
            row.push_back(Cell::Number(count == run.counts.end() ? 0 : count->second));
        }
        writer.Row(row);
    }
    writer.Finish();
    return 0;
}

}  // namespace

int TrackCommand(const CliOptions& options, CliContext& context) {
    const std::vector<std::string>& words = options.Positional();
    // Exactly two positional words are accepted and words[1] is the action, so an extra word is
    // refused here rather than ignored.
    if (words.size() != 2)
        throw UsageError{
            "track needs one of add, remove, list, run, runs, recut, rescan, alerts, schedule"};
    const std::string& action = words[1];
    if (action == "add") return TrackAdd(options, context);
    if (action == "remove") return TrackRemove(options, context);
    if (action == "list") return TrackList(options, context);
    if (action == "runs") return TrackRuns(options, context);
    if (action == "run") return TrackRunCommand(options, context);
    if (action == "recut") return TrackRecutCommand(options, context);
    if (action == "rescan") return TrackRescanCommand(options, context);
    if (action == "schedule") return TrackScheduleCommand(options, context);
    if (action == "alerts") return TrackAlertsCommand(options, context);
    throw UsageError{"unknown track command '" + action + "'"};
}

}  // namespace ks
