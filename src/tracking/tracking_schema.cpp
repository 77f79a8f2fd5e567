#include "tracking/tracking_schema.h"

#include <string>

namespace ks {
namespace {

// Each step takes the schema from its index to the next version. Never edit a step that has
// shipped: files of that version exist; add a step instead.
const char* const kSteps[] = {
    // 0 -> 1: the list, runs, checks, and the result list of every page read.
    "CREATE TABLE items (id INTEGER PRIMARY KEY, term TEXT NOT NULL, site TEXT NOT NULL,"
    " engine TEXT NOT NULL, depth INTEGER NOT NULL, strict INTEGER NOT NULL,"
    " added INTEGER NOT NULL, UNIQUE (term, site, engine));"
    "CREATE TABLE runs (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE,"
    " started INTEGER NOT NULL, ended INTEGER, ending TEXT);"
    "CREATE TABLE checks (id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id),"
    " time INTEGER NOT NULL, term TEXT NOT NULL, site TEXT NOT NULL, engine TEXT NOT NULL,"
    " outcome TEXT NOT NULL, rank INTEGER, page INTEGER, url TEXT, request TEXT,"
    " reason TEXT NOT NULL DEFAULT '', UNIQUE (run, term, site, engine));"
    "CREATE INDEX checks_by_item ON checks (term, site, engine, time);"
    "CREATE TABLE pages (id INTEGER PRIMARY KEY, checkid INTEGER NOT NULL REFERENCES checks(id),"
    " number INTEGER NOT NULL, request TEXT NOT NULL, verdict TEXT NOT NULL,"
    " UNIQUE (checkid, number));"
    "CREATE TABLE results (page INTEGER NOT NULL REFERENCES pages(id), rank INTEGER NOT NULL,"
    " address TEXT NOT NULL, title TEXT NOT NULL, PRIMARY KEY (page, rank)) WITHOUT ROWID;",
    // 1 -> 2: the page archive, and which slice of the list a run covered.
    "CREATE TABLE archive (page INTEGER PRIMARY KEY REFERENCES pages(id),"
    " codec TEXT NOT NULL, body BLOB NOT NULL);"
    "ALTER TABLE runs ADD COLUMN shard TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX checks_by_time ON checks (time);",
    // 2 -> 3: an item's best and worst rank found by two seeks, not by reading its checks.
    "CREATE INDEX checks_by_rank ON checks (term, site, engine, outcome, rank);",
};
static_assert(std::size(kSteps) == kTrackingSchemaVersion);

int UserVersion(SqliteDb& db) {
    SqliteStatement query(db, "PRAGMA user_version");
    query.Step();
    return static_cast<int>(query.ColumnInteger(0));
}

}  // namespace

void MigrateTrackingSchema(SqliteDb& db, int target) {
    SqliteTransaction transaction(db, SqliteTransaction::Kind::Immediate);
    const int from = UserVersion(db);
    if (from >= target) return;
    for (int version = from; version < target; ++version) db.Execute(kSteps[version]);
    db.Execute("PRAGMA application_id = " + std::to_string(kTrackingApplicationId));
    db.Execute("PRAGMA user_version = " + std::to_string(target));
    transaction.Commit();
}

}  // namespace ks
