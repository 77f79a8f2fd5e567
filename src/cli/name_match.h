#pragma once

#include <string>
#include <vector>

#include "scripts/catalogue.h"

namespace ks {

// The entry of `known` that `typed` names, in any letter case, spelled as `known` has it.
// Throws UsageError "the catalogue has no <what> '<typed>'; nearest: A, B, C", the nearest
// being the known names closest to the typed one.
std::string MatchName(const std::string& typed, const std::vector<std::string>& known,
                      const std::string& what);

// The catalogue engine `typed` names: its exact name first (so an engine left out of the
// list for want of its API key can still cut a saved page), else as MatchName finds it
// among the listed engines.
std::string MatchEngineName(Catalogue& catalogue, const std::string& typed);

}  // namespace ks
