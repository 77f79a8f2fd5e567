#pragma once

#include <string>

#include "scripts/go_rule.h"

namespace ks {

// Applies the Go rule to a command's options: throws UsageError "<command> needs --term"
// (or --site, a --depth of at least 1, at least one --engine) when a run may not start.
void RequireGo(const GoRuleInputs& inputs, const std::string& command);

}  // namespace ks
