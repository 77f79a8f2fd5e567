#pragma once

#include <string>
#include <vector>

namespace ks {

// An engine's own signs of a page that holds no results, added to the signs every engine
// shares. They are kept beside the engine's record, never in it, so the record and the
// catalogues already stored stay as they are. Each sign is text the page holds; it is
// matched without regard to letter case.
struct PageSigns {
    std::vector<std::string> blocked;    // the engine turned the request away
    std::vector<std::string> noResults;  // the engine's own "nothing found" page

    bool Empty() const { return blocked.empty() && noResults.empty(); }
    bool operator==(const PageSigns&) const = default;
};

// The names the signs go by in an engine's readable form and in the catalogue's side table.
inline constexpr const char* kBlockedSigns = "BlockedSigns";
inline constexpr const char* kNoResultsSigns = "NoResultsSigns";

}  // namespace ks
