#pragma once

#include <optional>
#include <string>

namespace ks {

// How one check of a tracked item ended. Only Found and NotFound say where the site ranks;
// every other outcome says the engine was not read, and is never shown as a rank.
enum class Outcome {
    Found,          // rank and page of the first hit
    NotFound,       // the engine was read to the depth (or its last page) without the site
    Blocked,        // the engine turned the run away
    LayoutChanged,  // a result page the script no longer cuts
    Failed,         // network, HTTP or script trouble after the retries
    Suspended,      // skipped: the engine blocked a run a short while ago
    Stopped,        // the run was interrupted before this check ended
};

inline constexpr Outcome kAllOutcomes[] = {
    Outcome::Found,  Outcome::NotFound,  Outcome::Blocked, Outcome::LayoutChanged,
    Outcome::Failed, Outcome::Suspended, Outcome::Stopped};

// "found", "not-found", "blocked", "layout-changed", "failed", "suspended", "stopped".
const char* OutcomeName(Outcome outcome);
std::optional<Outcome> OutcomeFromName(const std::string& name);
// True for the outcomes that read the engine: Found and NotFound.
bool IsRead(Outcome outcome);

}  // namespace ks
