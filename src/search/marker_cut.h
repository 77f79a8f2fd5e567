#pragma once

#include <cstdint>
#include <string>

namespace ks {

// The separator as the cut inserts it: an LF, then the item separator.
extern const std::string kSeparatorLine;

// A result marker for every number: prefix, the number (when numbered) and suffix.
struct MarkerShape {
    std::string prefix;
    bool numbered = false;
    std::string suffix;

    std::string For(int32_t n) const {
        return prefix + (numbered ? std::to_string(n) : "") + suffix;
    }
};

// The marker loop of the cut, each in one pass over the page: from `first` on, the first
// occurrence of each number's marker, searched from the start of the page as it stands,
// gets a separator line in front and is removed, until a number's marker is missing.

// For markers without separator bytes (LF, "*", "~", NUL) and a first number of 0 or
// more; `tagFirst` puts a separator line in front of the page first. Everything in front of
// the first item separator is left out, the LF before it included. Written into `cut`,
// whose memory it reuses.
void CutAtPlainMarkers(const std::string& text, const MarkerShape& shape, int32_t first,
                       bool tagFirst, std::string& cut);

// For any marker, on the page with its leading separator line already in place when
// TagFirst asks for one. Throws ScriptFault with the bare reason when an unnumbered marker
// keeps matching the separators it leaves (more rounds than the page has bytes).
std::string CutAtAnyMarkers(const std::string& tagged, const MarkerShape& shape, int32_t first);

// True when the text holds a byte of the separator line or a NUL.
bool HasSeparatorByte(const std::string& text);

}  // namespace ks
