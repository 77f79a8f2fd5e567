// What the history shows: runs, checks and each item's summary.
#include <algorithm>

#include "tracking/check_rows.h"
#include "tracking/tracking_db.h"

namespace ks {
namespace {

// ReadPages selects the same twelve columns first and in this order, so ReadCheckRow can read its
// joined rows too.
constexpr const char* kCheckColumns =
    "id, run, time, term, site, engine, outcome, rank, page, url, request, reason";

}  // namespace

std::vector<RunRecord> TrackingDb::Runs(int limit) const {
    SqliteStatement query(m_db,
                          "SELECT id, uid, started, ended, ending, shard FROM runs "
                          "ORDER BY started DESC, id DESC LIMIT ?1");
    query.Bind(1, int64_t{limit});
    std::vector<RunRecord> runs;
    while (query.Step()) {
        runs.push_back({query.ColumnInteger(0),
                        query.ColumnText(1),
                        static_cast<std::time_t>(query.ColumnInteger(2)),
                        static_cast<std::time_t>(query.ColumnInteger(3)),
                        query.ColumnText(4),
                        query.ColumnText(5),
                        {}});
    }
    // One grouped count per returned run fills its counts map. Outcome names that OutcomeFromName
    // does not know are skipped, and a run without checks keeps an empty map.
    SqliteStatement counts(m_db,
                           "SELECT outcome, count(*) FROM checks WHERE run = ?1 GROUP BY outcome");
    for (RunRecord& run : runs) {
        counts.Reset();
        counts.Bind(1, run.id);
        while (counts.Step()) {
            const auto outcome = OutcomeFromName(counts.ColumnText(0));
            if (outcome) run.counts[*outcome] = static_cast<int>(counts.ColumnInteger(1));
        }
    }
    return runs;
}

std::vector<CheckRecord> TrackingDb::History(const HistoryFilter& filter) const {
    // Only the filters given become conditions, so the index on term, site and engine
    // serves them; their values are bound, never spliced into the statement.
    std::string where = " WHERE time >= ?4";
    // The parameter numbers stay fixed whichever conditions are present, so each value binds to
    // its own number. A filter with only engine set gives WHERE time >= ?4 AND engine = ?3 and
    // binds just ?3 and ?4. A since of 0 keeps every check whose time is not negative.
    if (!filter.term.empty()) where += " AND term = ?1";
    if (!filter.site.empty()) where += " AND site = ?2";
    if (!filter.engine.empty()) where += " AND engine = ?3";
    SqliteStatement query(m_db, std::string("SELECT ") + kCheckColumns + " FROM checks" + where +
                                    " ORDER BY time, run, engine, term, site");
    if (!filter.term.empty()) query.Bind(1, filter.term);
    if (!filter.site.empty()) query.Bind(2, filter.site);
    if (!filter.engine.empty()) query.Bind(3, filter.engine);
    query.Bind(4, static_cast<int64_t>(filter.since));
    std::vector<CheckRecord> checks;
    while (query.Step()) checks.push_back(ReadCheckRow(query));
    return checks;
}

std::vector<CheckRecord> TrackingDb::LatestChecks(const TrackItem& item, int limit) const {
    return ItemChecks(item, limit, false);
}

std::vector<CheckRecord> TrackingDb::LatestReadChecks(const TrackItem& item, int limit) const {
    return ItemChecks(item, limit, true);
}

std::vector<CheckRecord> TrackingDb::ItemChecks(const TrackItem& item, int limit,
                                                bool readOnly) const {
    // readOnly filters to found and not-found before LIMIT applies, so LatestReadChecks returns up
    // to limit such checks rather than filtering the latest limit checks.
    SqliteStatement query(m_db, std::string("SELECT ") + kCheckColumns +
                                    " FROM checks WHERE term = ?1 AND site = ?2 AND engine = ?3" +
                                    (readOnly ? " AND outcome IN ('found', 'not-found')" : "") +
                                    " ORDER BY time DESC, run DESC LIMIT ?4");
    query.Bind(1, item.term);
    query.Bind(2, item.site);
    query.Bind(3, item.engine);
    query.Bind(4, int64_t{limit});
    std::vector<CheckRecord> checks;
    while (query.Step()) checks.push_back(ReadCheckRow(query));
    return checks;
}

std::vector<std::pair<CheckRecord, std::vector<PageRecord>>> TrackingDb::ReadPages(
    const std::string& term, const std::string& engine, const std::string& otherThan) const {
    SqliteStatement query(m_db,
                          "SELECT c.id, c.run, c.time, c.term, c.site, c.engine, c.outcome, "
                          "c.rank, c.page, c.url, c.request, c.reason, p.id, p.number, "
                          "p.request, p.verdict, r.rank, r.address, r.title FROM checks c JOIN "
                          "pages p ON p.checkid = c.id LEFT JOIN results r ON r.page = p.id "
                          "WHERE c.term = ?1 AND c.engine = ?2 AND c.site <> ?3 "
                          "ORDER BY c.run, c.id, p.number, r.rank");
    query.Bind(1, term);
    query.Bind(2, engine);
    query.Bind(3, otherThan);
    std::vector<std::pair<CheckRecord, std::vector<PageRecord>>> checks;
    // Each joined row is one result, or one page without results through the LEFT JOIN; a check
    // without pages yields no row and is absent. The ordering keeps each check's rows and each
    // page's rows together, so a change of id starts a new entry. For example, check 7 with page 1
    // holding ranks 1 and 2 and page 2 holding none gives three rows, and one entry with two
    // pages, the second empty.
    while (query.Step()) {
        if (checks.empty() || checks.back().first.id != query.ColumnInteger(0))
            checks.emplace_back(ReadCheckRow(query), std::vector<PageRecord>{});
        std::vector<PageRecord>& pages = checks.back().second;
        if (pages.empty() || pages.back().id != query.ColumnInteger(12)) {
            PageRecord page;
            page.id = query.ColumnInteger(12);
            page.number = static_cast<int32_t>(query.ColumnInteger(13));
            page.request = query.ColumnText(14);
            page.verdict = query.ColumnText(15);
            pages.push_back(std::move(page));
        }
        // A NULL rank marks the page-only row that the LEFT JOIN produces.
        if (!query.ColumnIsNull(16)) {
            pages.back().results.push_back({static_cast<int32_t>(query.ColumnInteger(16)),
                                            query.ColumnText(17), query.ColumnText(18)});
        }
    }
    return checks;
}

ItemSummary TrackingDb::Summary(const TrackItem& item) const {
    ItemSummary summary;
    SqliteStatement query(m_db, std::string("SELECT ") + kCheckColumns +
                                    " FROM checks WHERE term = ?1 AND site = ?2 AND engine = ?3 "
                                    "ORDER BY time DESC, run DESC");
    query.Bind(1, item.term);
    query.Bind(2, item.site);
    query.Bind(3, item.engine);
    // Rows come newest first, so the first row becomes last, the first read check lastRead and the
    // second read check previousRead; later read checks are ignored.
    while (query.Step()) {
        const CheckRecord check = ReadCheckRow(query);
        if (!summary.last) summary.last = check;
        if (IsRead(check.outcome)) {
            if (!summary.lastRead) {
                summary.lastRead = check;
            } else if (!summary.previousRead) {
                summary.previousRead = check;
            }
        }
        if (check.outcome == Outcome::Found) {
            // value_or seeds each bound with the first found rank; found ranks 5, 2 and 9 give
            // best 2 and worst 9. An item never found leaves both empty.
            summary.best = std::min(summary.best.value_or(check.rank), check.rank);
            summary.worst = std::max(summary.worst.value_or(check.rank), check.rank);
        }
    }
    return summary;
}

}  // namespace ks
