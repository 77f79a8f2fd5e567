#include "search/layout_candidates.h"

#include <algorithm>
#include <optional>

#include "search/marker_candidates.h"
#include "search/marker_cut.h"

namespace ks {
namespace {

constexpr size_t kStartKeyReach = 20000;  // how far in front of the results a start key may be
constexpr size_t kStartKeysTried = 8;
constexpr size_t kEndKeyReach = 50000;  // how far behind the last item an end key may be
constexpr size_t kLinkLead = 80;        // how far in front of a link's address a marker may begin
// How far from a result's link a marker may begin: behind the link (its shown address) or
// in front of the next one (its block). Bounds the markers tried on a page that holds
// thousands of tags between two results.
constexpr size_t kMarkerReach = 16384;
constexpr size_t kNone = std::string::npos;

// Where a head truncation must end on a page for a marker: behind the start of the last
// occurrence to drop (`dropLast`, none when nothing need go) and no later than `keepFrom`.
struct Placement {
    size_t dropLast = kNone;
    size_t keepFrom = 0;
    size_t lead = 0;  // the farthest the marker stands in front of a result's link
};

// The gaps between the expected results' links, by the index of the link that ends each,
// narrowest first.
std::vector<size_t> GapsNarrowestFirst(const PageStudy& page) {
    const std::vector<PageLink>& anchors = page.anchors;
    std::vector<size_t> gaps;
    for (size_t i = 1; i < anchors.size(); ++i) gaps.push_back(i);
    auto width = [&](size_t i) { return anchors[i].valueStart - anchors[i - 1].valueEnd; };
    std::stable_sort(gaps.begin(), gaps.end(),
                     [&](size_t a, size_t b) { return width(a) < width(b); });
    return gaps;
}

// Where a marker stands on a page: the farthest in front of an expected result's link it
// stands in a gap, and where it stands in the page's head.
struct MarkerSpots {
    size_t lead = 0;
    std::vector<size_t> head;
};

// The marker's spots when it stands once in each gap between the expected results' links
// (`gaps`, narrowest first: most markers are missing from one, which is soon read).
std::optional<MarkerSpots> FindSpots(const PageStudy& page, const std::vector<size_t>& gaps,
                                     const std::string& marker) {
    const std::vector<PageLink>& anchors = page.anchors;
    MarkerSpots spots;
    for (size_t i : gaps) {
        const std::vector<size_t> at =
            Occurrences(page.cleaned, marker, anchors[i - 1].valueEnd, anchors[i].valueStart, 2);
        if (at.size() != 1) return std::nullopt;
        spots.lead = std::max(spots.lead, anchors[i].valueStart - at.front());
    }
    spots.head = Occurrences(page.cleaned, marker, 0, anchors[0].valueStart);
    return spots;
}

// `inFront`: the marker stands in front of each result's link, so the head keeps its last
// occurrence; otherwise it stands behind (the shown address) and the head keeps none.
std::optional<Placement> Place(const PageStudy& page, const MarkerSpots& spots, bool inFront) {
    const std::vector<size_t>& head = spots.head;
    const size_t kept = inFront ? 1 : 0;
    if (head.size() < kept) return std::nullopt;
    Placement placement;
    placement.lead = inFront ? spots.lead : 0;
    placement.keepFrom = inFront ? head.back() : page.anchors[0].tagStart;
    if (head.size() > kept) placement.dropLast = head[head.size() - kept - 1];
    return placement;
}

bool StartKeyFits(const PageStudy& page, const std::string& key, const Placement& placement) {
    const size_t first = page.cleaned.find(key);
    if (placement.dropLast == kNone) return first == kNone || first <= placement.keepFrom;
    return first != kNone && first > placement.dropLast && first <= placement.keepFrom;
}

// Start keys that fit every page, nearest the results first.
std::vector<std::string> StartKeys(const std::vector<const PageStudy*>& pages,
                                   const std::vector<Placement>& placements) {
    size_t needing = 0;
    while (placements[needing].dropLast == kNone) ++needing;
    const Placement& p = placements[needing];
    const size_t from = std::max(
        p.dropLast + 1, p.keepFrom > kStartKeyReach ? p.keepFrom - kStartKeyReach : size_t{0});
    std::vector<std::string> keys = TagBeginnings(pages[needing]->cleaned, from, p.keepFrom + 1);
    std::reverse(keys.begin(), keys.end());
    std::vector<std::string> fitting;
    for (const std::string& key : keys) {
        bool fits = true;
        for (size_t k = 0; k < pages.size() && fits; ++k)
            fits = StartKeyFits(*pages[k], key, placements[k]);
        if (fits) fitting.push_back(key);
        if (fitting.size() == kStartKeysTried) break;
    }
    return fitting;
}

size_t ItemsMade(const std::vector<const PageStudy*>& pages, const Layout& layout) {
    size_t items = 0;
    for (const PageStudy* page : pages) {
        const size_t start = layout.startKey.empty() ? 0 : page->cleaned.find(layout.startKey);
        items +=
            Occurrences(page->cleaned, layout.marker, start == kNone ? 0 : start, kNone).size();
    }
    return items;
}

// Where the tail of a page may begin for the layout: behind its last item's marker by
// the longest item among the first results.
size_t TailStart(const PageStudy& page, const Layout& layout) {
    const size_t start = layout.startKey.empty() ? 0 : page.cleaned.find(layout.startKey);
    const std::vector<size_t> markers =
        Occurrences(page.cleaned, layout.marker, start == kNone ? 0 : start, kNone);
    if (markers.empty()) return kNone;
    size_t longest = page.anchors.back().valueEnd - markers.front();
    for (size_t i = 1; i < markers.size() && i < page.anchors.size(); ++i)
        longest = std::max(longest, markers[i] - markers[i - 1]);
    return std::max(markers.back() + longest, page.anchors.back().valueEnd);
}

// Markers that run up to the link itself, tags and all (`<li><a href=`), from each tag
// that begins shortly in front of it.
std::vector<std::string> LinkLeads(const std::string& text, const PageLink& link) {
    size_t hrefEnd = link.valueStart;
    if (hrefEnd > 0 && (text[hrefEnd - 1] == '"' || text[hrefEnd - 1] == '\'')) --hrefEnd;
    std::vector<std::string> leads;
    const size_t from = hrefEnd > kLinkLead ? hrefEnd - kLinkLead : 0;
    for (size_t at = text.find('<', from); at < hrefEnd; at = text.find('<', at + 1)) {
        std::string lead = text.substr(at, hrefEnd - at);
        if (!HasSeparatorByte(lead)) leads.push_back(std::move(lead));
    }
    return leads;
}

// Whether the marker names an element by its class or id, which a page gives its results
// and few other blocks, unlike a bare tag or one whose class is left out.
bool IsNamed(const std::string& marker) {
    std::string lower = marker;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const std::string attribute : {"class=", "id="}) {
        for (size_t at = lower.find(attribute); at != std::string::npos;
             at = lower.find(attribute, at + 1)) {
            size_t value = at + attribute.size();
            if (value < lower.size() && (lower[value] == '"' || lower[value] == '\'')) ++value;
            if (value < lower.size() && lower[value] != '"' && lower[value] != '\'') return true;
        }
    }
    return false;
}

}  // namespace

std::string EndKey(const std::vector<const PageStudy*>& pages, const Layout& layout) {
    std::vector<size_t> tails;
    for (const PageStudy* page : pages) {
        tails.push_back(TailStart(*page, layout));
        if (tails.back() >= page->cleaned.size()) return {};
    }
    std::string best;
    size_t bestSpread = kNone;
    for (const std::string& key :
         TagBeginnings(pages.front()->cleaned, tails.front(), tails.front() + kEndKeyReach)) {
        if (key.rfind("id=\"", 0) != 0 || key.back() != '"') continue;
        size_t spread = 0;
        for (size_t k = 0; k < pages.size() && spread != kNone; ++k) {
            const size_t first = pages[k]->cleaned.find(key);
            const bool once = first != kNone && pages[k]->cleaned.find(key, first + 1) == kNone;
            spread = once && first >= tails[k] ? spread + first - tails[k] : kNone;
        }
        if (spread < bestSpread) best = key, bestSpread = spread;
    }
    return best;
}

std::vector<Layout> LayoutCandidates(const std::vector<const PageStudy*>& pages) {
    const PageStudy& first = *pages.front();
    const std::vector<PageLink>& anchors = first.anchors;
    // Every marker stands once between every two results' links: those of the narrowest
    // gap are all there is to try, however many tags a wider one holds.
    std::vector<std::vector<size_t>> gaps;
    for (const PageStudy* page : pages) gaps.push_back(GapsNarrowestFirst(*page));
    const size_t gap = gaps.front().front();
    const size_t from = anchors[gap - 1].valueEnd, to = anchors[gap].valueStart;
    std::vector<std::string> markers =
        TagBeginnings(first.cleaned, from, std::min(to, from + kMarkerReach));
    std::vector<std::string> more = to - from > 2 * kMarkerReach
                                        ? TagBeginnings(first.cleaned, to - kMarkerReach, to)
                                        : std::vector<std::string>{};
    for (std::string& lead : LinkLeads(first.cleaned, anchors[gap]))
        more.push_back(std::move(lead));
    for (std::string& marker : more)
        if (std::find(markers.begin(), markers.end(), marker) == markers.end())
            markers.push_back(std::move(marker));
    std::vector<Layout> layouts;
    for (const std::string& marker : markers) {
        std::vector<MarkerSpots> spots;
        for (size_t k = 0; k < pages.size(); ++k) {
            std::optional<MarkerSpots> found = FindSpots(*pages[k], gaps[k], marker);
            if (!found) break;
            spots.push_back(std::move(*found));
        }
        if (spots.size() != pages.size()) continue;
        for (const bool inFront : {true, false}) {
            std::vector<Placement> placements;
            for (size_t k = 0; k < pages.size(); ++k) {
                if (auto placement = Place(*pages[k], spots[k], inFront))
                    placements.push_back(*placement);
            }
            if (placements.size() != pages.size()) continue;
            const bool needsStartKey =
                std::any_of(placements.begin(), placements.end(),
                            [](const Placement& p) { return p.dropLast != kNone; });
            std::vector<std::string> keys{""};
            if (needsStartKey) keys = StartKeys(pages, placements);
            size_t lead = 0;
            for (const Placement& p : placements) lead = std::max(lead, p.lead);
            const bool named = IsNamed(marker);
            for (const std::string& key : keys) {
                Layout layout{marker, key, {}, {}};
                layout.cost = {
                    needsStartKey,
                    !inFront,
                    !named,
                    marker.front() != '<',
                    named ? ItemsMade(pages, layout) : 0,
                    lead,
                    named ? static_cast<long>(marker.size()) : -static_cast<long>(marker.size())};
                layouts.push_back(std::move(layout));
            }
        }
    }
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

}  // namespace ks
