/*
 * Wraps one SQLite prepared statement for the lifetime of the object. The constructor prepares it,
 * Bind, Step and Reset drive it, and the column readers read the current row after Step has
 * returned true. Every failing call throws through Fail with the connection's latest error
 * message, prefixed by `context`.
 */
#include "sqlite_statement.h"

#include "catalogue.h"

namespace ks {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string context)
    : m_db(db), m_context(std::move(context)) {
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        Fail();
    }
}

// sqlite3_finalize accepts a null statement, so an object whose SQL held no statement ends without
// error.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

void SqliteStatement::Fail() const {
    throw CatalogueError(m_context + ": " + sqlite3_errmsg(m_db));
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail();
    }
}

void SqliteStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) Fail();
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
}

void SqliteStatement::Reset() {
    // Bindings survive sqlite3_reset, so they are cleared as well; an unbound parameter then reads
    // as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string SqliteStatement::ColumnName(int column) const {
    return sqlite3_column_name(m_stmt, column);
}

int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(m_stmt, column); }

std::string SqliteStatement::ColumnText(int column) const {
    // The column is read as a blob with its byte count so that embedded NUL bytes are kept.
    const void* data = sqlite3_column_blob(m_stmt, column);
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string();
}

int64_t SqliteStatement::ColumnInteger(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

}  // namespace ks
