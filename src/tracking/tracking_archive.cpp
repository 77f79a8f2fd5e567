// The page archive: what a recut reads and rewrites, and its size budget.
#include "tracking/check_rows.h"
#include "tracking/page_archive.h"
#include "tracking/tracking_db.h"

namespace ks {

// Streams every check that has archived pages, for one engine (an empty name matches all) from
// `since` on. The join with the archive leaves out pages without stored bodies. Rows come sorted
// by check time, id and page number, so a check's pages arrive together. They are gathered until
// the check id changes, and then visit gets the check and a span over them.
void TrackingDb::VisitArchivedChecks(
    const std::string& engine, std::time_t since,
    const std::function<void(const CheckRecord&, std::span<PageRecord>)>& visit) const {
    SqliteStatement query(
        m_db,
        "SELECT c.id, c.run, c.time, c.term, c.site, c.engine, c.outcome, c.rank, c.page, c.url, "
        "c.request, c.reason, p.id, p.number, p.request, p.verdict, a.codec, a.body "
        "FROM checks c JOIN pages p ON p.checkid = c.id JOIN archive a ON a.page = p.id "
        "WHERE (?1 = '' OR c.engine = ?1) AND c.time >= ?2 ORDER BY c.time, c.id, p.number");
    query.Bind(1, engine);
    query.Bind(2, static_cast<int64_t>(since));
    PageDecompressor decompressor;
    CheckRecord check;
    // Grows to the most pages a check has; the bodies keep their buffers between checks.
    std::vector<PageRecord> pages;
    size_t used = 0;
    while (query.Step()) {
        // A new check begins when none is open or the id changes, and the open check is handed to
        // visit first.
        if (used == 0 || check.id != query.ColumnInteger(0)) {
            // The span is valid only during visit, since the page buffers are reused for the next
            // check.
            if (used != 0) visit(check, std::span(pages.data(), used));
            used = 0;
            check = ReadCheckRow(query);
        }
        if (used == pages.size()) pages.emplace_back();
        PageRecord& page = pages[used++];
        page.id = query.ColumnInteger(12);
        page.number = static_cast<int32_t>(query.ColumnInteger(13));
        page.request = query.ColumnText(14);
        page.verdict = query.ColumnText(15);
        // Results are cleared so a visitor never sees those of an earlier check in this slot.
        page.results.clear();
        try {
            const std::string codec = query.ColumnText(16);
            // An unknown codec or a damaged body throws Error; the page is still passed on, with
            // an empty body.
            decompressor.Decompress(codec, query.ColumnBytes(17), page.body);
        } catch (const Error&) {
            page.body.clear();
        }
    }
    // Hands over the last check, which no change of id closed.
    if (used != 0) visit(check, std::span(pages.data(), used));
}

void TrackingDb::RewriteChecks(
    const std::vector<std::pair<CheckRecord, std::vector<PageRecord>>>& checks) {
    // An immediate transaction takes the write lock at the start, and every rewrite lands in one
    // commit.
    SqliteTransaction transaction(m_db, SqliteTransaction::Kind::Immediate);
    SqliteStatement update(m_db,
                           "UPDATE checks SET outcome = ?2, rank = ?3, page = ?4, url = ?5, "
                           "request = ?6, reason = ?7 WHERE id = ?1");
    SqliteStatement verdict(m_db, "UPDATE pages SET verdict = ?2 WHERE id = ?1");
    SqliteStatement clear(m_db, "DELETE FROM results WHERE page = ?1");
    SqliteStatement insert(
        m_db, "INSERT INTO results (page, rank, address, title) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [check, pages] : checks) {
        update.Reset();
        update.Bind(1, check.id);
        // BindCheckOutcome fills parameters 2 to 5 (outcome, rank, page and url); request and
        // reason follow as 6 and 7.
        BindCheckOutcome(update, 2, check);
        update.Bind(6, check.request);
        update.Bind(7, check.reason);
        update.Step();
        // Each page's verdict and results are replaced using the three statements prepared once
        // for all checks.
        for (const PageRecord& page : pages) RewritePage(page, verdict, clear, insert);
    }
    transaction.Commit();
}

void TrackingDb::RewritePage(const PageRecord& page, SqliteStatement& verdict,
                             SqliteStatement& clear, SqliteStatement& insert) {
    verdict.Reset();
    verdict.Bind(1, page.id);
    verdict.Bind(2, page.verdict);
    verdict.Step();
    // Old results are deleted before the inserts, so a rewrite replaces a page's results instead
    // of adding to them.
    clear.Reset();
    clear.Bind(1, page.id);
    clear.Step();
    for (const ResultEntry& entry : page.results) {
        insert.Reset();
        insert.Bind(1, page.id);
        insert.Bind(2, int64_t{entry.rank});
        insert.Bind(3, entry.address);
        insert.Bind(4, entry.title);
        insert.Step();
    }
}

// Sums the archived body bytes, then walks the archived pages from the oldest run (by start time,
// then run id) until the total fits the budget. With budget 100 and bodies of 80, 90 and 40 bytes
// (250 in all), two pages are dropped: 250 becomes 170, then 80. Returns the number of pages
// dropped.
int TrackingDb::TrimArchive(int64_t budgetBytes) {
    SqliteTransaction transaction(m_db, SqliteTransaction::Kind::Immediate);
    SqliteStatement total(m_db, "SELECT coalesce(sum(length(body)), 0) FROM archive");
    total.Step();
    int64_t size = total.ColumnInteger(0);
    SqliteStatement oldest(m_db,
                           "SELECT a.page, length(a.body) FROM archive a JOIN pages p ON p.id = "
                           "a.page JOIN checks c ON c.id = p.checkid JOIN runs r ON r.id = c.run "
                           "ORDER BY r.started, r.id, a.page");
    // Page ids are collected first and deleted only after the scan, so the deletes cannot disturb
    // the running query.
    std::vector<int64_t> dropped;
    while (size > budgetBytes && oldest.Step()) {
        dropped.push_back(oldest.ColumnInteger(0));
        size -= oldest.ColumnInteger(1);
    }
    SqliteStatement remove(m_db, "DELETE FROM archive WHERE page = ?1");
    for (int64_t page : dropped) {
        remove.Reset();
        remove.Bind(1, page);
        remove.Step();
    }
    transaction.Commit();
    return static_cast<int>(dropped.size());
}

std::optional<TrackItem> TrackingDb::ListedItem(const std::string& term, const std::string& site,
                                                const std::string& engine) const {
    SqliteStatement query(m_db,
                          "SELECT depth, strict, added FROM items WHERE term = ?1 AND site = ?2 "
                          "AND engine = ?3");
    query.Bind(1, term);
    query.Bind(2, site);
    query.Bind(3, engine);
    // Gives none when no item has this term, site and engine.
    if (!query.Step()) return std::nullopt;
    return TrackItem{term,
                     site,
                     engine,
                     static_cast<int>(query.ColumnInteger(0)),
                     query.ColumnInteger(1) != 0,
                     static_cast<std::time_t>(query.ColumnInteger(2))};
}

}  // namespace ks
