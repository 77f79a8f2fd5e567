#pragma once

#include "cli/cli_context.h"
#include "cli/cli_options.h"

namespace ks {

// Each command returns the process exit code: 0 done, 1 error (thrown), 2 bad usage, or
// this one: the run ended, but an engine was blocked, skipped as suspended, no longer
// matched its script or failed; for check, the page was not judged ok.
inline constexpr int kExitEngineProblems = 3;

int SearchCommand(const CliOptions& options, CliContext& context);
int CutCommand(const CliOptions& options, CliContext& context);
int CheckCommand(const CliOptions& options, CliContext& context);
int ConvertCommand(const CliOptions& options, CliContext& context);
// Exit code 0 when the scripts are current or were replaced, 1 otherwise.
int UpdateCommand(const CliOptions& options, CliContext& context);
// track add|remove|list|run|runs; exit 3 when a check of `track run` was not read.
int TrackCommand(const CliOptions& options, CliContext& context);
int TrackRunCommand(const CliOptions& options, CliContext& context);
int TrackRecutCommand(const CliOptions& options, CliContext& context);
int TrackRescanCommand(const CliOptions& options, CliContext& context);
int TrackScheduleCommand(const CliOptions& options, CliContext& context);
// Exit 0 without alerts, 4 with.
int TrackAlertsCommand(const CliOptions& options, CliContext& context);
// history, and history merge.
int HistoryCommand(const CliOptions& options, CliContext& context);

}  // namespace ks
