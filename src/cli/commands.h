#pragma once

#include "cli/cli_context.h"
#include "cli/cli_options.h"

namespace ks {

// Each command returns the process exit code: 0 done, 1 error (thrown), 2 bad usage.
int SearchCommand(const CliOptions& options, CliContext& context);
int CutCommand(const CliOptions& options, CliContext& context);
int ConvertCommand(const CliOptions& options, CliContext& context);

}  // namespace ks
