#pragma once

#include <cstddef>
#include <string>

namespace ks {

// What decides whether a run may start, in either front end.
struct GoRuleInputs {
    bool running = false;
    bool engineFocused = true;  // the window's engine list has a current engine
    std::string term;
    std::string site;
    int depth = 0;
    size_t selectedEngines = 0;
};

// The first thing that keeps a run from starting; None when it may start.
enum class GoBlocker { None, Running, NoFocusedEngine, NoTerm, NoSite, NoDepth, NoEngines };

GoBlocker CheckGoRule(const GoRuleInputs& inputs);

inline bool MayGo(const GoRuleInputs& inputs) { return CheckGoRule(inputs) == GoBlocker::None; }

}  // namespace ks
