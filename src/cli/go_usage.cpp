/*
 * Turns the result of CheckGoRule into the UsageError a command-line command reports.
 */
#include "cli/go_usage.h"

#include "cli/cli_options.h"

namespace ks {

void RequireGo(const GoRuleInputs& inputs, const std::string& command) {
    switch (CheckGoRule(inputs)) {
        // These three results return without error; only a missing term, site, depth or engine
        // list stops the command.
        case GoBlocker::None:
        case GoBlocker::Running:
        case GoBlocker::NoFocusedEngine:
            return;
        case GoBlocker::NoTerm:
            throw UsageError{command + " needs --term"};
        case GoBlocker::NoSite:
            throw UsageError{command + " needs --site"};
        case GoBlocker::NoDepth:
            throw UsageError{command + " needs a --depth of at least 1"};
        case GoBlocker::NoEngines:
            throw UsageError{command + " needs at least one --engine"};
    }
}

}  // namespace ks
