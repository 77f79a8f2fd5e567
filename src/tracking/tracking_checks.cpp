// What a run writes: runs, checks, the pages they read, their results and the archive.
#include <random>

#include "tracking/check_rows.h"
#include "tracking/page_archive.h"
#include "tracking/tracking_db.h"

namespace ks {
namespace {

// A run's name across databases, so that merging a shard's history twice adds nothing.
std::string NewRunUid() {
    std::random_device random;
    static const char kHex[] = "0123456789abcdef";
    std::string uid;
    for (int i = 0; i < 32; ++i) uid += kHex[random() % 16];
    return uid;
}

// Writes one check row; `verb` is "INSERT" or "INSERT OR IGNORE" (a merge meeting a check
// it holds already). A rank, page and url only for a found check: nothing else is a rank.
void InsertCheck(SqliteDb& db, const std::string& verb, const CheckRecord& check) {
    SqliteStatement insert(db, verb +
                                   " INTO checks (run, time, term, site, engine, outcome, rank, "
                                   "page, url, request, reason) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                                   "?7, ?8, ?9, ?10, ?11)");
    insert.Bind(1, check.run);
    insert.Bind(2, static_cast<int64_t>(check.time));
    insert.Bind(3, check.term);
    insert.Bind(4, check.site);
    insert.Bind(5, check.engine);
    BindCheckOutcome(insert, 6, check);
    BindOptionalText(insert, 10, check.request);
    insert.Bind(11, check.reason);
    insert.Step();
}

}  // namespace

int64_t TrackingDb::BeginRun(std::time_t started, const std::string& shard) {
    SqliteStatement insert(m_db, "INSERT INTO runs (uid, started, shard) VALUES (?1, ?2, ?3)");
    insert.Bind(1, NewRunUid());
    insert.Bind(2, static_cast<int64_t>(started));
    insert.Bind(3, shard);
    insert.Step();
    return m_db.LastInsertId();
}

void TrackingDb::EndRun(int64_t run, std::time_t ended, const std::string& ending) {
    SqliteStatement update(m_db, "UPDATE runs SET ended = ?2, ending = ?3 WHERE id = ?1");
    update.Bind(1, run);
    update.Bind(2, static_cast<int64_t>(ended));
    update.Bind(3, ending);
    update.Step();
}

bool TrackingDb::AddCheckIfMissing(const CheckRecord& check) {
    InsertCheck(m_db, "INSERT OR IGNORE", check);
    return m_db.Changes() > 0;
}

void TrackingDb::RecordCheck(CheckRecord& check, const std::vector<PageRecord>& pages) {
    SqliteTransaction transaction(m_db, SqliteTransaction::Kind::Immediate);
    InsertCheck(m_db, "INSERT", check);
    check.id = m_db.LastInsertId();

    SqliteStatement page(
        m_db, "INSERT INTO pages (checkid, number, request, verdict) VALUES (?1, ?2, ?3, ?4)");
    SqliteStatement result(
        m_db, "INSERT INTO results (page, rank, address, title) VALUES (?1, ?2, ?3, ?4)");
    SqliteStatement archive(m_db, "INSERT INTO archive (page, codec, body) VALUES (?1, ?2, ?3)");
    for (const PageRecord& read : pages) {
        page.Reset();
        page.Bind(1, check.id);
        page.Bind(2, int64_t{read.number});
        page.Bind(3, read.request);
        page.Bind(4, read.verdict);
        page.Step();
        const int64_t pageId = m_db.LastInsertId();
        for (const ResultEntry& entry : read.results) {
            result.Reset();
            result.Bind(1, pageId);
            result.Bind(2, int64_t{entry.rank});
            result.Bind(3, entry.address);
            result.Bind(4, entry.title);
            result.Step();
        }
        if (!read.body.empty()) {
            archive.Reset();
            archive.Bind(1, pageId);
            archive.Bind(2, kPageCodec);
            archive.BindBlob(3, CompressPage(read.body));
            archive.Step();
        }
    }
    transaction.Commit();
}

}  // namespace ks
