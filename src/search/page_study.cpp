/*
 * Learns from a saved result page where each expected result's link stands, then checks a
 * candidate cut against that. StudyPage passes the bytes through the run's fetch chain and cleans
 * them as CutPageText does. For each expected result it records the anchor link, every link value
 * holding the result, and whether its host can identify it. CheckCut accepts a cut when each
 * result's link text first shows in the item of its rank, or when its host matches exactly the
 * expected ranks.
 */
#include "search/page_study.h"

#include <map>
#include <optional>
#include <set>

#include "platform/errors.h"
#include "search/match.h"
#include "search/page_chain.h"
#include "search/page_fetch.h"

namespace ks {
namespace {

// The host most links of the page lead to: the engine's own.
std::string MostLinkedHost(const std::string& text, const std::vector<PageLink>& links) {
    // Absolute links are tallied by comparable host. On a tie the alphabetically first host wins,
    // as the map iterates in order and only a greater count replaces it. Empty when no link holds
    // "://".
    std::map<std::string, int> counts;
    for (const PageLink& link : links) {
        const std::string value = text.substr(link.valueStart, link.valueEnd - link.valueStart);
        if (value.find("://") == std::string::npos) continue;
        ++counts[ComparableHost(ComparableAddress(value))];
    }
    std::string host;
    int most = 0;
    for (const auto& [name, count] : counts) {
        if (count > most) host = name, most = count;
    }
    return host;
}

std::set<int> HostRanks(const std::string& host, const std::vector<std::string>& items,
                        size_t upTo) {
    // A bare run in any-match mode, so ExamineResultItem only tests that the host occurs and does
    // not continue a longer host name. Ranks are 1-based: matches in items 0 and 2 give {1, 3}.
    SearchRun run;
    run.inputs.site = host;
    run.inputs.anyMatch = true;
    std::set<int> ranks;
    for (size_t i = 0; i < items.size() && i < upTo; ++i)
        if (ExamineResultItem(run, items[i])) ranks.insert(static_cast<int>(i) + 1);
    return ranks;
}

}  // namespace

PageStudy StudyPage(const std::string& name, std::string bytes,
                    const std::vector<std::string>& expected) {
    PageStudy page;
    page.name = name;
    SearchRun run;
    MemoryPageFetcher fetcher(std::move(bytes));
    page.cleaned = CleanUpPage(FetchPageText(run, fetcher));
    const std::vector<PageLink> links = FindPageLinks(page.cleaned);
    const std::string engineHost = MostLinkedHost(page.cleaned, links);
    size_t next = 0;  // links before this one belong to earlier results
    for (const std::string& address : expected) {
        const ExpectedResult result(address);
        std::vector<std::string> texts;
        std::optional<size_t> anchor;
        for (size_t k = 0; k < links.size(); ++k) {
            const PageLink& link = links[k];
            std::string value =
                page.cleaned.substr(link.valueStart, link.valueEnd - link.valueStart);
            if (value.empty() || !result.IsHeldBy(value)) continue;
            // The anchor is the first holding link not before the previous result's anchor, while
            // `texts` collects every holding link, earlier ones too.
            if (!anchor && k >= next) anchor = k;
            texts.push_back(std::move(value));
        }
        if (!anchor)
            throw Error(name + ": no link to " + address +
                        (page.anchors.empty() ? "" : " after the result before it"));
        page.anchors.push_back(links[*anchor]);
        page.linkTexts.push_back(std::move(texts));
        // A result on the engine's own host, or with no host, cannot be told apart by its host.
        page.opaque.push_back(result.Host().empty() || result.Host() == engineHost);
        page.expected.push_back(result);
        next = *anchor + 1;
    }
    return page;
}

CutCheck CheckCut(const PageStudy& page, const std::vector<std::string>& items) {
    CutCheck check;
    const size_t count = page.expected.size();
    if (items.size() < count) return check;
    check.ok = true;
    for (size_t i = 0; i < count; ++i) {
        size_t first = items.size();
        for (size_t k = 0; k < items.size() && first == items.size(); ++k) {
            for (const std::string& text : page.linkTexts[i])
                if (items[k].find(text) != std::string::npos) first = k;
        }
        bool hostPlaced = false;
        if (!page.opaque[i]) {
            std::set<int> wanted;
            for (size_t j = 0; j < count; ++j)
                if (page.expected[j].Host() == page.expected[i].Host())
                    wanted.insert(static_cast<int>(j) + 1);
            hostPlaced = HostRanks(page.expected[i].Host(), items, count) == wanted;
        }
        check.hostsPlaced += hostPlaced ? 1 : 0;
        // With three expected results, if result 2's text first shows in item 0, first is 0 rather
        // than 1, and only exact host ranks can keep the cut.
        if (first != i && !hostPlaced) check.ok = false;
    }
    return check;
}

}  // namespace ks
