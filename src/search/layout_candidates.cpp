#include "search/layout_candidates.h"

#include <algorithm>
#include <optional>

#include "search/marker_candidates.h"

namespace ks {
namespace {

constexpr size_t kHeadReach = 5000;       // where markers are sought on a one-result page
constexpr size_t kStartKeyReach = 20000;  // how far in front of the results a start key may be
constexpr size_t kStartKeysTried = 8;
constexpr size_t kNone = std::string::npos;

// Where a head truncation must end on a page for a marker: behind the start of the last
// occurrence to drop (`dropLast`, none when nothing need go) and no later than `keepFrom`.
struct Placement {
    size_t dropLast = kNone;
    size_t keepFrom = 0;
};

// `inFront`: the marker stands in front of each result's link, so the head keeps its last
// occurrence; otherwise it stands behind (the shown address) and the head keeps none.
std::optional<Placement> Place(const PageStudy& page, const std::string& marker, bool inFront) {
    const std::vector<PageLink>& anchors = page.anchors;
    for (size_t i = 1; i < anchors.size(); ++i) {
        if (Occurrences(page.cleaned, marker, anchors[i - 1].valueEnd, anchors[i].valueStart)
                .size() != 1)
            return std::nullopt;
    }
    if (!inFront && anchors.size() == 1 &&
        Occurrences(page.cleaned, marker, anchors[0].valueEnd, kNone).empty())
        return std::nullopt;
    const std::vector<size_t> head = Occurrences(page.cleaned, marker, 0, anchors[0].valueStart);
    const size_t kept = inFront ? 1 : 0;
    if (head.size() < kept) return std::nullopt;
    Placement placement;
    placement.keepFrom = inFront ? head.back() : anchors[0].tagStart;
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

}  // namespace

std::vector<Layout> LayoutCandidates(const std::vector<const PageStudy*>& pages) {
    const PageStudy& first = *pages.front();
    const std::vector<PageLink>& anchors = first.anchors;
    const size_t from = anchors.size() > 1                   ? anchors[0].valueEnd
                        : anchors[0].valueStart > kHeadReach ? anchors[0].valueStart - kHeadReach
                                                             : 0;
    const size_t to = anchors.size() > 1 ? anchors[1].valueStart : anchors[0].valueStart;
    std::vector<Layout> layouts;
    for (const std::string& marker : TagBeginnings(first.cleaned, from, to)) {
        for (const bool inFront : {true, false}) {
            std::vector<Placement> placements;
            for (const PageStudy* page : pages) {
                if (auto placement = Place(*page, marker, inFront))
                    placements.push_back(*placement);
            }
            if (placements.size() != pages.size()) continue;
            const bool needsStartKey =
                std::any_of(placements.begin(), placements.end(),
                            [](const Placement& p) { return p.dropLast != kNone; });
            std::vector<std::string> keys{""};
            if (needsStartKey) keys = StartKeys(pages, placements);
            for (const std::string& key : keys) {
                Layout layout{marker, key, {}};
                layout.cost = {needsStartKey,
                               !inFront,
                               marker.find('=') == std::string::npos,
                               marker.front() != '<',
                               ItemsMade(pages, layout),
                               marker.size()};
                layouts.push_back(std::move(layout));
            }
        }
    }
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

}  // namespace ks
