#pragma once

#include <string>
#include <vector>

#include "search/search_run.h"

namespace ks::reference {

// The cut of a cleaned page into result items, step by step as the algorithm is stated:
// every marker is searched from the start of the page as it stands, a separator inserted
// in front of it and the marker deleted, copying the page each time. Kept as the yardstick
// that the one-pass cut must match item for item and beat in time.
void LiteralCutResultItems(SearchRun& run, const std::string& pageText);

}  // namespace ks::reference
