// track alerts: what changed between each item's last two read checks.
#include <sys/wait.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/table_writer.h"
#include "cli/tracking_context.h"
#include "tracking/alerts.h"
#include "tracking/iso_time.h"
#include "tracking/tracking_settings.h"

namespace ks {
namespace {

// Exit code of `track alerts` when there is at least one alert.
constexpr int kExitAlerts = 4;

void WriteAlerts(std::ostream& out, const std::string& format, const std::vector<Alert>& alerts) {
    TableWriter writer(out, format,
                       {"time", "term", "site", "engine", "kind", "before", "after", "url_before",
                        "url_after", "unread"},
                       {"tsv", "json"});
    const auto rank = [](const std::optional<int32_t>& value) {
        return value ? Cell::Number(*value) : Cell::Null();
    };
    const auto text = [](const std::string& value) {
        return value.empty() ? Cell::Null() : Cell::Of(value);
    };
    for (const Alert& alert : alerts) {
        writer.Row({Cell::Of(FormatIsoTime(alert.time)), Cell::Of(alert.term), Cell::Of(alert.site),
                    Cell::Of(alert.engine), Cell::Of(alert.kind), rank(alert.before),
                    rank(alert.after), text(alert.urlBefore), text(alert.urlAfter),
                    Cell::Number(alert.unread)});
    }
    writer.Finish();
}

// The user's own command line, run by the shell as they wrote it; the alerts reach it only
// on its standard input, never inside the command text.
void RunWithAlerts(const std::string& command, const std::string& json) {
    std::FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) throw Error("Cannot run '" + command + "'");
    const bool written = std::fwrite(json.data(), 1, json.size(), pipe) == json.size();
    const int status = pclose(pipe);
    if (!written || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error("The alert command '" + command + "' failed");
}

}  // namespace

int TrackAlertsCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "db", "since", "format", "exec"});
    const std::string format = options.Value("format", "tsv");
    const std::time_t since = SinceOption(options);
    const TrackingSettings settings = ReadTrackingSettings(context.Settings());
    TrackingDb db(TrackingFile(options, context), TrackingDb::Opening::MustExist);
    const std::vector<Alert> alerts =
        FindAlerts(db, {settings.alertRankMove, settings.alertUnreadRuns}, since);
    WriteAlerts(std::cout, format, alerts);
    if (options.Has("exec") && !alerts.empty()) {
        std::ostringstream json;
        WriteAlerts(json, "json", alerts);
        RunWithAlerts(options.Value("exec"), json.str());
    }
    return alerts.empty() ? 0 : kExitAlerts;
}

}  // namespace ks
