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
    std::string endKey;  // where the page's tail that the truncation drops begins
    // Simplicity, smallest first: a truncation needed, the marker standing behind the
    // result's link rather than in front, an element not named by class or id (other
    // blocks of a page use bare tags too), an attribute without its tag (which may begin
    // a longer attribute elsewhere), for a named element the items it makes on the pages
    // (the most particular name), how far in front of the links it stands (the nearest
    // tag of an unnamed kind), and then the shorter named marker (its name left open)
    // or the longer unnamed one (more of the tags in front of the link).
    std::tuple<bool, bool, bool, bool, size_t, size_t, long> cost;

    bool operator<(const Layout& other) const {
        return std::tie(cost, marker, startKey) <
               std::tie(other.cost, other.marker, other.startKey);
    }
};

// The layouts whose markers fall once between every two expected results' links of each
// page, with a head truncation where the head holds the marker too, simplest first. The
// real cut still has to confirm them.
std::vector<Layout> LayoutCandidates(const std::vector<const PageStudy*>& pages);

// A landmark (an element's id) that each page holds once, behind its last item by more
// than the longest of the items learned from, so that dropping the page from there on
// drops the side column, related searches and footer but no result; empty when there
// is none.
std::string EndKey(const std::vector<const PageStudy*>& pages, const Layout& layout);

}  // namespace ks
