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
// "engine SUBCOMMAND": dispatches to the engine commands below.
int EngineCommand(const CliOptions& options, CliContext& context);
// Exit code 1, nothing written, when no marker set cuts the pages right.
int EngineLearnCommand(const CliOptions& options, CliContext& context);
int EngineTestCommand(const CliOptions& options, CliContext& context);

}  // namespace ks
