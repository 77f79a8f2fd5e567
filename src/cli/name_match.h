#pragma once

#include <string>
#include <vector>

namespace ks {

// The entry of `known` that `typed` names, in any letter case, spelled as `known` has it.
// Throws UsageError "the catalogue has no <what> '<typed>'; nearest: A, B, C", the nearest
// being the known names closest to the typed one.
std::string MatchName(const std::string& typed, const std::vector<std::string>& known,
                      const std::string& what);

}  // namespace ks
