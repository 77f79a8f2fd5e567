#pragma once

#include <string>

#include "platform/errors.h"
#include "search/search_run.h"

namespace ks {

// An engine script that cannot cut pages; the run ends that engine's turn with it.
class ScriptFault : public Error {
public:
    using Error::Error;
};

// What stands in front of every result item once a page is cut; inserted after an LF.
inline constexpr const char* kItemSeparator = "*~*~*~*~*~*~*";

// Fixes the page's end: unless a lower-case "</html>" starts within the last 10
// characters, every exact "</html>" is removed and one is put before the last 8
// characters; NUL bytes become blanks when no "</html>" can be found in front of one.
std::string PreparePageText(std::string text);

// Removes the script's TruncStart/TruncEnd spans, pair 1 to 5, each on the previous result.
std::string TruncatePageText(std::string text, const EngineScript& script);

// The A-set marker on the engine's first page, the B-set marker on later ones.
std::string ResultMarker(const SearchRun& run, int32_t n);

// The marker a template line "prefix~*~*switch~*~*suffix" describes for number n.
std::string MarkerFromTemplate(const std::string& line, int32_t n);

// Cuts the cleaned page into run.resultItems and keeps the prepared text in
// run.lastPageText. Throws ScriptFault when the chosen marker occurs inside the item
// separator, which would make the cut endless.
void CutResultItems(SearchRun& run, const std::string& pageText);

}  // namespace ks
