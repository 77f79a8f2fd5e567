#include "search/script_learning.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "search/layout_candidates.h"
#include "search/page_study.h"
#include "search/result_extraction.h"
#include "search/saved_page.h"

namespace ks {
namespace {

constexpr size_t kLayoutsConfirmed = 40;  // candidates put to the real cut, simplest first
constexpr size_t kMostLayouts = 3;        // page layouts one script may tell apart

// The cut fields of `record` replaced by the layouts': one marker, or one template line
// each (the cut takes the first whose marker the page holds), and their start keys.
EngineRecord WithLayouts(EngineRecord record, const std::vector<Layout>& layouts) {
    EngineScript& s = record.script;
    s.AIncStart = s.BIncStart = layouts.front().marker;
    s.AIncEnd = s.BIncEnd = "";
    s.ANumberInc = s.BNumberInc = false;
    s.TagFirst = false;
    s.TruncStart.fill("");
    s.TruncEnd.fill("");
    size_t pair = 0;
    for (const Layout& layout : layouts) {
        if (layout.startKey.empty()) continue;
        s.TruncStart[pair] = "[START]";
        s.TruncEnd[pair++] = layout.startKey;
    }
    for (const Layout& layout : layouts) {
        if (layout.endKey.empty()) continue;
        s.TruncStart[pair] = layout.endKey;
        s.TruncEnd[pair++] = "[END]";
    }
    record.IncPlanB.clear();
    if (layouts.size() > 1) {
        for (const Layout& layout : layouts)
            record.IncPlanB +=
                (record.IncPlanB.empty() ? "" : "\n") + layout.marker + "~*~*false~*~*";
    }
    return record;
}

CutCheck Confirm(const EngineRecord& record, const PageStudy& page) {
    SearchRun run = SavedPageRun(record);
    CutResultItems(run, page.cleaned);
    return CheckCut(page, run.resultItems);
}

// The hosts placed on all the pages, or -1 when a page is cut wrong.
int HostsPlaced(const EngineRecord& record, const std::vector<const PageStudy*>& pages) {
    int hosts = 0;
    for (const PageStudy* page : pages) {
        const CutCheck check = Confirm(record, *page);
        if (!check.ok) return -1;
        hosts += check.hostsPlaced;
    }
    return hosts;
}

// The confirmed layout that places the most results by their host on all the pages, with
// an end key where one keeps them placed.
std::optional<Layout> BestLayout(const std::vector<const PageStudy*>& pages,
                                 const EngineRecord& base) {
    const std::vector<Layout> candidates = LayoutCandidates(pages);
    std::optional<Layout> best;
    int bestHosts = -1;
    for (size_t c = 0; c < candidates.size() && c < kLayoutsConfirmed; ++c) {
        const int hosts = HostsPlaced(WithLayouts(base, {candidates[c]}), pages);
        if (hosts > bestHosts) best = candidates[c], bestHosts = hosts;
    }
    if (!best) return best;
    Layout ended = *best;
    ended.endKey = EndKey(pages, ended);
    if (!ended.endKey.empty() && HostsPlaced(WithLayouts(base, {ended}), pages) >= bestHosts)
        best = ended;
    return best;
}

// Pages that share a layout, the first page of `pages` among them: those that the first
// page's layout fitting the most pages cuts right.
std::vector<const PageStudy*> LayoutGroup(const std::vector<const PageStudy*>& pages,
                                          const EngineRecord& base) {
    const std::vector<Layout> candidates = LayoutCandidates({pages.front()});
    std::vector<const PageStudy*> best;
    for (size_t c = 0; c < candidates.size() && c < kLayoutsConfirmed; ++c) {
        const EngineRecord record = WithLayouts(base, {candidates[c]});
        std::vector<const PageStudy*> group;
        for (const PageStudy* page : pages)
            if (Confirm(record, *page).ok) group.push_back(page);
        if (!group.empty() && group.front() == pages.front() && group.size() > best.size())
            best = std::move(group);
    }
    return best;
}

// One layout per group of pages, in the order in which their markers, tried in turn, cut
// every page right.
std::optional<EngineRecord> SeveralLayouts(const std::vector<const PageStudy*>& pages,
                                           const EngineRecord& base) {
    std::vector<Layout> layouts;
    std::vector<const PageStudy*> remaining = pages;
    while (!remaining.empty()) {
        if (layouts.size() == kMostLayouts) return std::nullopt;
        const std::vector<const PageStudy*> group = LayoutGroup(remaining, base);
        if (group.empty()) return std::nullopt;
        std::optional<Layout> layout = BestLayout(group, base);
        if (!layout) return std::nullopt;
        // One layout's tail may hold another's results; and the pairs are few.
        layout->endKey.clear();
        layouts.push_back(*layout);
        std::erase_if(remaining, [&](const PageStudy* page) {
            return std::find(group.begin(), group.end(), page) != group.end();
        });
    }
    std::vector<size_t> order(layouts.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::vector<Layout> ordered;
        for (size_t k : order) ordered.push_back(layouts[k]);
        EngineRecord record = WithLayouts(base, ordered);
        if (std::all_of(pages.begin(), pages.end(),
                        [&](const PageStudy* page) { return Confirm(record, *page).ok; }))
            return record;
    } while (std::next_permutation(order.begin(), order.end()));
    return std::nullopt;
}

// The learned script once more on each page as it was given, through the whole chain a
// saved page takes, so that nothing the learner assumed about the chain can slip through.
bool CutsEveryPageRight(const EngineRecord& record, const std::vector<LearningPage>& pages,
                        const std::vector<PageStudy>& studies) {
    for (size_t k = 0; k < pages.size(); ++k) {
        SearchRun run = SavedPageRun(record);
        CutSavedPage(run, pages[k].bytes);
        if (!CheckCut(studies[k], run.resultItems).ok) return false;
    }
    return true;
}

}  // namespace

EngineRecord LearnCut(const std::vector<LearningPage>& pages, EngineRecord base) {
    std::vector<PageStudy> studies;
    for (const LearningPage& page : pages) {
        // With a single result, any marker in front of it would do: only the next result
        // shows where its item ends.
        if (page.expected.size() < 2)
            throw LearningError(page.name + ": name two of its results or more");
        studies.push_back(StudyPage(page.name, page.bytes, page.expected));
    }
    std::vector<const PageStudy*> all;
    for (const PageStudy& study : studies) all.push_back(&study);
    std::optional<EngineRecord> learned;
    if (const std::optional<Layout> layout = BestLayout(all, base)) {
        learned = WithLayouts(std::move(base), {*layout});
    } else if (pages.size() > 1) {
        learned = SeveralLayouts(all, base);
    }
    if (!learned || !CutsEveryPageRight(*learned, pages, studies))
        throw LearningError(
            "No set of markers cuts the pages so that each expected result stands at its rank");
    return *learned;
}

}  // namespace ks
