/*
 * Matches a site again against result lists already stored for other sites' checks, and adds
 * checks for that site without sending any request. For each listed item of the site, SourcesFor
 * gathers one stored page set per run. RescanSite walks those results in order, up to the item's
 * depth, using the item's match rules. Each found or not-found check it makes goes in through
 * AddCheckIfMissing.
 */
#include "tracking/rescan.h"

#include "search/match.h"

namespace ks {
namespace {

struct SourceCheck {
    int64_t run = 0;
    std::time_t time = 0;
    Outcome outcome = Outcome::Failed;
    std::vector<PageRecord> pages;
};

// The stored pages of each run and term on `item`'s engine, from the checks of other
// sites; for each run the read check when there is one.
std::vector<SourceCheck> SourcesFor(const TrackingDb& db, const TrackItem& item) {
    std::vector<SourceCheck> sources;
    for (const auto& [check, pages] : db.ReadPages(item.term, item.engine, item.site)) {
        // Rows of one run are assumed to arrive one after another, so only the last source is
        // compared. A read check replaces an unread check of the same run, and the first read
        // check stays.
        if (!sources.empty() && sources.back().run == check.run) {
            if (!IsRead(sources.back().outcome) && IsRead(check.outcome))
                sources.back() = {check.run, check.time, check.outcome, pages};
            continue;
        }
        sources.push_back({check.run, check.time, check.outcome, pages});
    }
    return sources;
}

}  // namespace

RescanCount RescanSite(TrackingDb& db, const std::string& site) {
    RescanCount count;
    for (const TrackItem& item : db.Items()) {
        if (item.site != site) continue;
        SearchRun matcher;
        matcher.inputs.site = item.site;
        matcher.inputs.anyMatch = !item.strict;
        for (const SourceCheck& source : SourcesFor(db, item)) {
            CheckRecord check;
            check.run = source.run;
            check.time = source.time;
            check.term = item.term;
            check.site = item.site;
            check.engine = item.engine;
            check.outcome = Outcome::NotFound;
            check.reason = "rescanned";
            for (const PageRecord& page : source.pages) {
                for (const ResultEntry& entry : page.results) {
                    // This breaks only the inner loop. After a hit, each later page breaks at its
                    // first entry.
                    if (check.outcome == Outcome::Found || entry.rank > item.depth) break;
                    // nextRank is set one past the entry's rank, as it would be just after cutting
                    // that entry, with this page's number and request.
                    matcher.nextRank = entry.rank + 1;
                    matcher.pageNumber = page.number;
                    matcher.requestUrl = page.request;
                    if (ExamineResultItem(matcher, entry.address)) {
                        check.outcome = Outcome::Found;
                        check.rank = entry.rank;
                        check.page = page.number;
                        check.url = entry.address;
                        check.request = page.request;
                    }
                }
            }
            // A not-found drawn from unread pages proves nothing, so no check is added; a hit
            // found in those pages still counts.
            if (check.outcome == Outcome::NotFound && !IsRead(source.outcome)) continue;
            if (check.outcome == Outcome::NotFound && !source.pages.empty())
                check.request = source.pages.back().request;
            // An existing check for that run and item is left untouched and not counted.
            if (!db.AddCheckIfMissing(check)) continue;
            ++(check.outcome == Outcome::Found ? count.found : count.notFound);
        }
    }
    return count;
}

}  // namespace ks
