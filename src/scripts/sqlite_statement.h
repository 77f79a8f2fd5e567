#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace ks {

// A prepared statement that lives as long as this object; the connection is borrowed and
// must outlive it. Errors throw CatalogueError with SQLite's message and `context`.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql, std::string context);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void Bind(int index, std::string_view text);
    void Bind(int index, int64_t value);
    // True while a row is available.
    bool Step();
    // Ready to be bound and stepped again.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    int ColumnType(int column) const;
    // The column's bytes, NUL bytes included; NULL reads as empty text.
    std::string ColumnText(int column) const;
    int64_t ColumnInteger(int column) const;

private:
    [[noreturn]] void Fail() const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_context;
};

}  // namespace ks
