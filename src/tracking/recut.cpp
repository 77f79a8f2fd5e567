/*
 * Re-reads archived result pages with each engine's current script and rewrites the stored checks.
 * RecutArchive loads each engine once, walks the archived checks through VisitArchivedChecks, and
 * passes each eligible check to CutAgain. CutAgain replays the check's pages through a fresh
 * SearchRun and works out a new outcome. The new checks are collected first and written in one
 * RewriteChecks call after the visit ends, without the page bodies.
 */
#include "tracking/recut.h"

#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "scripts/engine_loading.h"
#include "search/match.h"
#include "search/query_builder.h"
#include "search/result_extraction.h"
#include "search/saved_page.h"
#include "search/text_ops.h"
#include "tracking/result_entry.h"

namespace ks {
namespace {

// LayoutChanged is included because a newer script may read a page that the old one could not cut.
bool MayBeRecut(Outcome outcome) { return IsRead(outcome) || outcome == Outcome::LayoutChanged; }

// The check as the current script reads its archived pages; none when it cannot read them
// or they do not reach an answer (the depth, the engine's last page, or a hit).
std::optional<CheckRecord> CutAgain(const CheckRecord& earlier, std::span<PageRecord> pages,
                                    const LoadedEngine& engine, const TrackItem& item) {
    // The run takes the item's term, site, depth and strictness, so cutting and matching follow
    // the item's own rules.
    SearchRun run;
    run.Use(engine);
    run.engineName = item.engine;
    run.inputs = {item.term, item.site, item.depth, !item.strict, {item.engine}};
    run.connectedTerm = TextReplaceAll(EncodeQueryTerm(item.term), " ", run.script.WordConnector);
    run.nextRank = 1;
    // Starting from the earlier check keeps its id, run, time and item; only the outcome fields
    // are overwritten below.
    CheckRecord check = earlier;
    std::optional<ResultHit> hit;
    bool answered = false;
    for (PageRecord& page : pages) {
        // A page stored without a body cannot be cut, so the whole check keeps its earlier
        // outcome.
        if (page.body.empty()) return std::nullopt;
        run.pageNumber = page.number;
        run.requestUrl = page.request;
        PageVerdict verdict;
        try {
            verdict = CutSavedPage(run, page.body);
        } catch (const Error&) {
            return std::nullopt;
        }
        // A blocked or layout-changed verdict would make the check unread; returning none keeps
        // the earlier outcome instead.
        if (verdict.verdict == Verdict::Blocked || verdict.verdict == Verdict::LayoutChanged)
            return std::nullopt;
        page.verdict = VerdictName(verdict.verdict);
        page.results.clear();
        for (size_t i = 0; i < run.resultItems.size(); ++i)
            page.results.push_back(
                DescribeResultItem(run.resultItems[i], run.nextRank + static_cast<int32_t>(i)));
        // Only the first hit counts. Its address is looked up in this page's freshly cut results.
        ExamineResultItems(run, [&](const ResultHit& found) {
            if (hit) return;
            hit = found;
            check.url.clear();
            for (const ResultEntry& entry : page.results)
                if (entry.rank == found.rank) check.url = entry.address;
        });
        // A no-results page means the engine had nothing more to give, which is an answer even
        // short of the depth.
        if (verdict.verdict == Verdict::NoResults) answered = true;
    }
    if (hit) {
        check.outcome = Outcome::Found;
        check.rank = hit->rank;
        check.page = hit->page;
        check.request = hit->requestUrl;
        check.reason.clear();
        return check;
    }
    // Without a hit the pages must have reached the depth or the engine's last page.
    if (!answered && run.nextRank <= item.depth) {
        try {
            if (!BuildRequestUrl(run).empty()) return std::nullopt;
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    check.outcome = Outcome::NotFound;
    check.rank = check.page = 0;
    check.url.clear();
    check.reason.clear();
    return check;
}

}  // namespace

RecutCount RecutArchive(TrackingDb& db, Catalogue& catalogue, const std::string& engine,
                        std::time_t since) {
    RecutCount count;
    // A failed load is cached as none, so each engine's script is tried only once per recut.
    std::map<std::string, std::optional<LoadedEngine>> engines;
    std::map<std::tuple<std::string, std::string, std::string>, TrackItem> listed;
    for (TrackItem& item : db.Items()) {
        auto key = std::make_tuple(item.term, item.site, item.engine);
        listed.emplace(std::move(key), std::move(item));
    }
    std::vector<std::pair<CheckRecord, std::vector<PageRecord>>> rewrites;
    db.VisitArchivedChecks(
        engine, since, [&](const CheckRecord& earlier, std::span<PageRecord> pages) {
            if (!MayBeRecut(earlier.outcome)) return;
            auto loaded = engines.find(earlier.engine);
            if (loaded == engines.end()) {
                std::optional<LoadedEngine> script;
                try {
                    script = LoadNamedEngine(catalogue, earlier.engine);
                } catch (const Error&) {
                }
                loaded = engines.emplace(earlier.engine, std::move(script)).first;
            }
            ++count.checks;
            // A check whose item is no longer listed is cut with only its term, site and engine;
            // the other TrackItem fields keep their defaults.
            const auto item = listed.find(std::tie(earlier.term, earlier.site, earlier.engine));
            const std::optional<CheckRecord> check =
                loaded->second
                    ? CutAgain(earlier, pages, *loaded->second,
                               item != listed.end()
                                   ? item->second
                                   : TrackItem{earlier.term, earlier.site, earlier.engine})
                    : std::nullopt;
            if (!check) {
                ++count.unreadable;
                return;
            }
            // Only outcome, rank and url are compared, so a changed page or request on its own is
            // not counted.
            if (check->outcome != earlier.outcome || check->rank != earlier.rank ||
                check->url != earlier.url)
                ++count.changed;
            // Only what the rewrite stores; the bodies stay behind for the next check.
            std::vector<PageRecord> kept;
            kept.reserve(pages.size());
            // Verdict and results are moved out of the span's pages, which are not used again.
            for (PageRecord& page : pages)
                kept.push_back({page.number,
                                {},
                                std::move(page.verdict),
                                std::move(page.results),
                                {},
                                page.id});
            rewrites.emplace_back(*check, std::move(kept));
        });
    // Unreadable checks are not in rewrites, so their stored rows keep their earlier outcome.
    db.RewriteChecks(rewrites);
    return count;
}

}  // namespace ks
