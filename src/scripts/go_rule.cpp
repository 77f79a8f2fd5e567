/*
 * Checks the start conditions in a fixed order and returns the first that fails, so a run already
 * going outranks every other blocker.
 */
#include "scripts/go_rule.h"

namespace ks {

GoBlocker CheckGoRule(const GoRuleInputs& inputs) {
    if (inputs.running) return GoBlocker::Running;
    if (!inputs.engineFocused) return GoBlocker::NoFocusedEngine;
    if (inputs.term.empty()) return GoBlocker::NoTerm;
    if (inputs.site.empty()) return GoBlocker::NoSite;
    if (inputs.depth < 1) return GoBlocker::NoDepth;
    if (inputs.selectedEngines == 0) return GoBlocker::NoEngines;
    return GoBlocker::None;
}

}  // namespace ks
