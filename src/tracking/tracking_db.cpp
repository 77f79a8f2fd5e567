#include "tracking/tracking_db.h"

#include "tracking/tracking_schema.h"

namespace ks {
namespace {

std::string FileContext(const std::filesystem::path& file) {
    return "Tracking database '" + file.string() + "'";
}

// True when the file has to be made; throws when it must exist and does not.
bool MustCreate(const std::filesystem::path& file, TrackingDb::Opening opening) {
    std::error_code ec;
    // std::filesystem::exists with an error code returns false when it fails, so a file whose
    // existence cannot be checked counts as missing.
    if (std::filesystem::exists(file, ec)) return false;
    if (opening == TrackingDb::Opening::MustExist)
        throw SqliteError(FileContext(file) + " does not exist");
    return true;
}

int64_t PragmaValue(SqliteDb& db, const char* pragma) {
    SqliteStatement query(db, std::string("PRAGMA ") + pragma);
    return query.Step() ? query.ColumnInteger(0) : 0;
}

}  // namespace

// m_created is set by MustCreate before m_db opens only because the header declares m_file,
// m_created and m_db in that order; reordering those fields would open the file in the wrong mode.
TrackingDb::TrackingDb(const std::filesystem::path& file, Opening opening)
    : m_file(file),
      m_created(MustCreate(file, opening)),
      m_db(file, m_created ? SqliteDb::Mode::Create : SqliteDb::Mode::ReadWrite,
           FileContext(file)) {
    try {
        // Only read until the file is known to be ours: a foreign or damaged file stays
        // byte for byte as it was.
        if (!m_created) {
            if (PragmaValue(m_db, "application_id") != kTrackingApplicationId)
                throw SqliteError(FileContext(file) + " is not a tracking database");
            // A lower user_version passes here and MigrateTrackingSchema brings the file up to the
            // build's version.
            if (PragmaValue(m_db, "user_version") > kTrackingSchemaVersion)
                throw SqliteError(FileContext(file) + " was written by a newer Kestrel Scout");
        }
        // busy_timeout makes the connection wait up to 10000 milliseconds for another connection's
        // lock before failing.
        m_db.Execute("PRAGMA busy_timeout = 10000");
        m_db.Execute("PRAGMA journal_mode = WAL");
        m_db.Execute("PRAGMA synchronous = NORMAL");
        MigrateTrackingSchema(m_db);
    } catch (...) {
        // Only a file this opening made is removed; a file that already existed stays in place.
        if (m_created) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        throw;
    }
}

std::vector<TrackItem> TrackingDb::Items() const {
    SqliteStatement query(m_db,
                          "SELECT term, site, engine, depth, strict, added FROM items "
                          "ORDER BY term, site, engine");
    std::vector<TrackItem> items;
    while (query.Step()) {
        items.push_back({query.ColumnText(0), query.ColumnText(1), query.ColumnText(2),
                         static_cast<int>(query.ColumnInteger(3)), query.ColumnInteger(4) != 0,
                         static_cast<std::time_t>(query.ColumnInteger(5))});
    }
    return items;
}

int TrackingDb::AddItems(const std::vector<TrackItem>& items) {
    SqliteTransaction transaction(m_db, SqliteTransaction::Kind::Immediate);
    SqliteStatement exists(m_db,
                           "SELECT 1 FROM items WHERE term = ?1 AND site = ?2 AND engine = ?3");
    SqliteStatement upsert(m_db,
                           "INSERT INTO items (term, site, engine, depth, strict, added) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (term, site, engine) "
                           "DO UPDATE SET depth = excluded.depth, strict = excluded.strict");
    int added = 0;
    for (const TrackItem& item : items) {
        exists.Reset();
        exists.Bind(1, item.term);
        exists.Bind(2, item.site);
        exists.Bind(3, item.engine);
        // The lookup is needed because the upsert counts as a change both when it inserts and when
        // it updates, so its change count cannot tell new items from relisted ones; adding one
        // listed and one new item returns 1.
        if (!exists.Step()) ++added;
        // Resetting the lookup ends its read before the upsert writes to the same table.
        exists.Reset();
        upsert.Reset();
        upsert.Bind(1, item.term);
        upsert.Bind(2, item.site);
        upsert.Bind(3, item.engine);
        upsert.Bind(4, int64_t{item.depth});
        upsert.Bind(5, int64_t{item.strict});
        // An item already listed keeps its first added time: the conflict branch updates only
        // depth and strict.
        upsert.Bind(6, static_cast<int64_t>(item.added));
        upsert.Step();
    }
    transaction.Commit();
    return added;
}

int TrackingDb::RemoveItems(const std::string& term, const std::string& site,
                            const std::vector<std::string>& engines) {
    SqliteTransaction transaction(m_db, SqliteTransaction::Kind::Immediate);
    SqliteStatement remove(m_db,
                           "DELETE FROM items WHERE term = ?1 AND site = ?2 AND "
                           "(?3 IS NULL OR engine = ?3)");
    int removed = 0;
    const auto removeOn = [&](const std::string* engine) {
        remove.Reset();
        remove.Bind(1, term);
        remove.Bind(2, site);
        if (engine) remove.Bind(3, *engine);
        remove.Step();
        removed += m_db.Changes();
    };
    // With a null engine ?3 is never bound, so SQLite reads it as NULL and the delete matches
    // every engine of the term and site; engines {x, y} instead run two deletes, and removed sums
    // their changes.
    if (engines.empty()) removeOn(nullptr);
    for (const std::string& engine : engines) removeOn(&engine);
    transaction.Commit();
    return removed;
}

}  // namespace ks
