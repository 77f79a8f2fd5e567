/*
 * Maps each Outcome to the fixed name stored in the checks table and back again, and tells which
 * outcomes read the engine.
 */
#include "tracking/outcome.h"

namespace ks {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Found:
            return "found";
        case Outcome::NotFound:
            return "not-found";
        case Outcome::Blocked:
            return "blocked";
        case Outcome::LayoutChanged:
            return "layout-changed";
        case Outcome::Failed:
            return "failed";
        case Outcome::Suspended:
            return "suspended";
        case Outcome::Stopped:
            return "stopped";
    }
    // Reached only for a value outside the listed enumerators.
    return "failed";
}

std::optional<Outcome> OutcomeFromName(const std::string& name) {
    // A linear search over kAllOutcomes; a name that matches none gives no outcome.
    for (Outcome outcome : kAllOutcomes)
        if (name == OutcomeName(outcome)) return outcome;
    return std::nullopt;
}

bool IsRead(Outcome outcome) { return outcome == Outcome::Found || outcome == Outcome::NotFound; }

}  // namespace ks
