#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/errors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ks {

// A database file that cannot be opened, read or written; the text names the file.
class SqliteError : public Error {
public:
    using Error::Error;
};

// One open connection, closed with this object. `context` (usually the file's name) leads
// every error text.
class SqliteDb {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    SqliteDb(const std::filesystem::path& file, Mode mode, std::string context);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* Handle() const { return m_db; }
    const std::string& Context() const { return m_context; }
    // Runs one or more statements that return no rows.
    void Execute(const std::string& sql);
    int64_t LastInsertId() const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    int Changes() const;

private:
    sqlite3* m_db = nullptr;
    std::string m_context;
};

// A prepared statement that lives as long as this object; the connection is borrowed and
// must outlive it. Errors throw SqliteError with SQLite's message after `context`.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql, std::string context);
    SqliteStatement(const SqliteDb& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void Bind(int index, std::string_view text);
    void Bind(int index, int64_t value);
    void BindNull(int index);
    // Bytes kept as a BLOB, NUL bytes included.
    void BindBlob(int index, std::string_view bytes);
    // True while a row is available.
    bool Step();
    // Ready to be bound and stepped again.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    // SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL, ...
    int ColumnType(int column) const;
    bool ColumnIsNull(int column) const;
    // The column's bytes, NUL bytes included; NULL reads as empty text.
    std::string ColumnText(int column) const;
    // The same bytes without a copy; valid until the next Step or Reset.
    std::string_view ColumnBytes(int column) const;
    int64_t ColumnInteger(int column) const;

private:
    [[noreturn]] void Fail() const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_context;
};

// A transaction rolled back unless Commit is called before it goes out of scope.
// Immediate takes the write lock at once, so two writers queue instead of failing later.
class SqliteTransaction {
public:
    enum class Kind { Deferred, Immediate, Exclusive };
    explicit SqliteTransaction(SqliteDb& db, Kind kind = Kind::Deferred);
    SqliteTransaction(sqlite3* db, std::string context, Kind kind = Kind::Deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    sqlite3* m_db;
    std::string m_context;
    bool m_open = true;
};

}  // namespace ks
