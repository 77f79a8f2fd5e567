#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "search/page_study.h"

namespace ks {

// One way of cutting a page layout: the result marker, and the text whose first occurrence
// ends the page head that the truncation drops (none when empty).
struct Layout {
    std::string marker;
    std::string startKey;
    // Simplicity, smallest first: a truncation needed, the marker standing behind the
    // result's link rather than in front, a bare tag (which other blocks of a page use
    // too) rather than one named by its attributes, an attribute without its tag (which
    // may begin a longer attribute elsewhere), the items it makes on the pages, and the
    // shorter marker first.
    std::tuple<bool, bool, bool, bool, size_t, size_t> cost;

    bool operator<(const Layout& other) const {
        return std::tie(cost, marker, startKey) <
               std::tie(other.cost, other.marker, other.startKey);
    }
};

// The layouts whose markers fall once between every two expected results' links of each
// page, with a head truncation where the head holds the marker too, simplest first. The
// real cut still has to confirm them.
std::vector<Layout> LayoutCandidates(const std::vector<const PageStudy*>& pages);

}  // namespace ks
