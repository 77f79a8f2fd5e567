/*
 * Copies one tracking database's history into another inside a single immediate transaction, with
 * the source attached as schema src throughout. Rows are inserted parent first (items, runs,
 * checks, pages, results, archive) because each child finds its target parent's id by joining: on
 * run uid, then on run, term, site and engine, then on page number. INSERT OR IGNORE skips rows
 * the target refuses, and only the run and check inserts are tallied.
 */
#include "tracking/history_merge.h"

namespace ks {
namespace {

// A check of the source and the same check in the target, by run uid and item.
constexpr const char* kCheckPairs =
    " FROM src.checks c JOIN src.runs sr ON sr.id = c.run"
    " JOIN main.runs tr ON tr.uid = sr.uid"
    " JOIN main.checks tc ON tc.run = tr.id AND tc.term = c.term AND tc.site = c.site"
    " AND tc.engine = c.engine";
// Pairs each source page of a matched check with the target page of the same number. It must
// follow kCheckPairs, whose aliases c and tc it uses.
constexpr const char* kPagePairs =
    " JOIN src.pages p ON p.checkid = c.id"
    " JOIN main.pages tp ON tp.checkid = tc.id AND tp.number = p.number";

// Detaches the source however the merge ends.
class Attachment {
public:
    // If attaching throws, the object is never built, so no detach is attempted.
    Attachment(SqliteDb& db, const std::filesystem::path& file) : m_db(db) {
        SqliteStatement attach(db, "ATTACH DATABASE ?1 AS src");
        attach.Bind(1, file.string());
        attach.Step();
    }
    // Errors are swallowed because this destructor may run while a merge exception unwinds, and a
    // throw then would terminate the program.
    ~Attachment() {
        try {
            m_db.Execute("DETACH DATABASE src");
        } catch (const SqliteError&) {
        }
    }

private:
    SqliteDb& m_db;
};

}  // namespace

MergeCount MergeHistory(TrackingDb& target, const std::filesystem::path& source) {
    // Opened once on its own first: a foreign or damaged file is refused before it is
    // attached.
    { TrackingDb check(source, TrackingDb::Opening::MustExist); }
    SqliteDb& db = target.Connection();
    Attachment attachment(db, source);
    // Declared after the attachment, so it is destroyed first: the transaction ends before src is
    // detached.
    SqliteTransaction transaction(db, SqliteTransaction::Kind::Immediate);
    MergeCount count;
    db.Execute(
        "INSERT OR IGNORE INTO items (term, site, engine, depth, strict, added) "
        "SELECT term, site, engine, depth, strict, added FROM src.items");
    db.Execute(
        "INSERT OR IGNORE INTO runs (uid, started, ended, ending, shard) "
        "SELECT uid, started, ended, ending, shard FROM src.runs ORDER BY started, id");
    // Changes() counts only the rows this statement inserted, so ignored duplicates add nothing to
    // the tally.
    count.runs = db.Changes();
    // Each check takes the target's run id, found through the run uid. Ordering by source id keeps
    // the checks in their source order.
    db.Execute(
        "INSERT OR IGNORE INTO checks (run, time, term, site, engine, outcome, rank, page, url, "
        "request, reason) SELECT tr.id, c.time, c.term, c.site, c.engine, c.outcome, c.rank, "
        "c.page, c.url, c.request, c.reason FROM src.checks c JOIN src.runs sr ON sr.id = "
        "c.run JOIN main.runs tr ON tr.uid = sr.uid ORDER BY c.id");
    count.checks = db.Changes();
    // Pages need the target check's id, hence the full kCheckPairs join. Results and archive rows
    // also need the target page through kPagePairs.
    db.Execute(std::string("INSERT OR IGNORE INTO pages (checkid, number, request, verdict) "
                           "SELECT tc.id, p.number, p.request, p.verdict") +
               kCheckPairs + " JOIN src.pages p ON p.checkid = c.id ORDER BY p.id");
    db.Execute(std::string("INSERT OR IGNORE INTO results (page, rank, address, title) "
                           "SELECT tp.id, r.rank, r.address, r.title") +
               kCheckPairs + kPagePairs + " JOIN src.results r ON r.page = p.id");
    db.Execute(std::string("INSERT OR IGNORE INTO archive (page, codec, body) "
                           "SELECT tp.id, a.codec, a.body") +
               kCheckPairs + kPagePairs + " JOIN src.archive a ON a.page = p.id");
    transaction.Commit();
    return count;
}

}  // namespace ks
