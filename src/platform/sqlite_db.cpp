/*
 * Wraps the SQLite C API in three owning objects: SqliteDb opens and closes a connection,
 * SqliteStatement prepares, binds, steps and reads one statement on a borrowed connection, and
 * SqliteTransaction wraps work in BEGIN and then COMMIT or ROLLBACK. Every failure becomes a
 * SqliteError whose text is the caller's context, a colon and SQLite's own message. Statements and
 * transactions keep only the raw handle, so the SqliteDb must outlive them, and statements must be
 * finalized before the connection is closed.
 */
#include "platform/sqlite_db.h"

#include <sqlite3.h>

namespace ks {
namespace {

// A null handle means no connection could be allocated, so there is no connection to ask for a
// message. Because this is [[noreturn]], Step can end after calling Fail without a return.
[[noreturn]] void FailOn(sqlite3* db, const std::string& context) {
    throw SqliteError(context + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// sqlite3_exec runs each statement in `sql` in turn and stops at the first error. Its own message
// is preferred and is copied before sqlite3_free releases it; the connection's last error is the
// fallback.
void ExecuteOn(sqlite3* db, const std::string& sql, const std::string& context) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw SqliteError(context + ": " + text);
    }
}

// Deferred maps to plain BEGIN, which SQLite treats as deferred: no lock is taken until the first
// read or write.
const char* BeginStatement(SqliteTransaction::Kind kind) {
    switch (kind) {
        case SqliteTransaction::Kind::Immediate:
            return "BEGIN IMMEDIATE";
        case SqliteTransaction::Kind::Exclusive:
            return "BEGIN EXCLUSIVE";
        case SqliteTransaction::Kind::Deferred:
            break;
    }
    return "BEGIN";
}

}  // namespace

SqliteDb::SqliteDb(const std::filesystem::path& file, Mode mode, std::string context)
    : m_context(std::move(context)) {
    // Only Create adds SQLITE_OPEN_CREATE, so ReadWrite and ReadOnly fail on a missing file.
    const int flags = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
                      : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // On failure SQLite may still return a handle that carries the error text, and that handle
    // must be closed. sqlite3_close on null does nothing.
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "cannot be opened";
        sqlite3_close(m_db);
        throw SqliteError(m_context + ": " + message);
    }
}

SqliteDb::~SqliteDb() { sqlite3_close(m_db); }

void SqliteDb::Execute(const std::string& sql) { ExecuteOn(m_db, sql, m_context); }

int64_t SqliteDb::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int SqliteDb::Changes() const { return sqlite3_changes(m_db); }

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string context)
    : m_db(db), m_context(std::move(context)) {
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        Fail();
    }
}

SqliteStatement::SqliteStatement(const SqliteDb& db, std::string_view sql)
    : SqliteStatement(db.Handle(), sql, db.Context()) {}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

void SqliteStatement::Fail() const { FailOn(m_db, m_context); }

void SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so `text` need not outlive the call.
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail();
    }
}

void SqliteStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) Fail();
}

void SqliteStatement::BindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) Fail();
}

void SqliteStatement::BindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        Fail();
    }
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
}

// Reset rewinds the statement, and clear_bindings sets every parameter back to NULL, so values
// from one run never carry into the next.
void SqliteStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string SqliteStatement::ColumnName(int column) const {
    return sqlite3_column_name(m_stmt, column);
}

int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(m_stmt, column); }

bool SqliteStatement::ColumnIsNull(int column) const { return ColumnType(column) == SQLITE_NULL; }

std::string SqliteStatement::ColumnText(int column) const {
    return std::string(ColumnBytes(column));
}

std::string_view SqliteStatement::ColumnBytes(int column) const {
    // The blob pointer is fetched before its size, as SQLite requires. A NULL column gives a null
    // pointer, which becomes an empty view.
    const void* data = sqlite3_column_blob(m_stmt, column);
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string_view();
}

int64_t SqliteStatement::ColumnInteger(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

SqliteTransaction::SqliteTransaction(SqliteDb& db, Kind kind)
    : SqliteTransaction(db.Handle(), db.Context(), kind) {}

SqliteTransaction::SqliteTransaction(sqlite3* db, std::string context, Kind kind)
    : m_db(db), m_context(std::move(context)) {
    ExecuteOn(m_db, BeginStatement(kind), m_context);
}

// The rollback happens only while m_open is set. Commit clears it only after COMMIT succeeds, so
// after a failed COMMIT the work is still undone here.
SqliteTransaction::~SqliteTransaction() {
    if (m_open) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
    ExecuteOn(m_db, "COMMIT", m_context);
    m_open = false;
}

}  // namespace ks
