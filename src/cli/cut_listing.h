#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "search/search_run.h"

namespace ks {

// The options of a page cut and listed as `cut` lists it: --page, --page-number,
// --rank-start, --site, --strict and --format.
extern const std::vector<std::string> kCutListingOptions;

// Throws UsageError when --page is missing or --format is neither plain nor json.
void CheckCutListingOptions(const CliOptions& options, const std::string& command);

// Cuts the saved page of --page with the script already in `run` and lists its items
// (rank and excerpt) or, with --site, its hits (rank, page, excerpt), in plain text with
// the verdict on stderr or as JSON {"items": [...], "verdict": ..., "reason": ...}.
// Returns the exit code.
int ListCutPage(const CliOptions& options, SearchRun run);

}  // namespace ks
