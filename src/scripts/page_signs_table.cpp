#include "scripts/page_signs_table.h"

#include "scripts/sqlite_statement.h"

namespace ks {

namespace {

void InsertRows(sqlite3* db, const std::string& name, const char* kind,
                const std::vector<std::string>& rows, const std::string& context) {
    for (const std::string& row : rows) {
        SqliteStatement insert(db, "INSERT INTO SE3Signs VALUES (?1, ?2, ?3)", context);
        insert.Bind(1, name);
        insert.Bind(2, kind);
        insert.Bind(3, row);
        insert.Step();
    }
}

}  // namespace

void WritePageSignsTable(sqlite3* db, const PageSignsByEngine& signs,
                         const RequestHeadersByEngine& requestHeaders, const std::string& context) {
    SqliteStatement(db,
                    "CREATE TABLE SE3Signs (Name TEXT NOT NULL, Kind TEXT NOT NULL, "
                    "Sign TEXT NOT NULL)",
                    context)
        .Step();
    for (const auto& [name, engineSigns] : signs) {
        InsertRows(db, name, kBlockedSigns, engineSigns.blocked, context);
        InsertRows(db, name, kNoResultsSigns, engineSigns.noResults, context);
    }
    for (const auto& [name, lines] : requestHeaders)
        InsertRows(db, name, kRequestHeaders, lines, context);
}

std::vector<std::pair<std::string, std::string>> Catalogue::SideTableRows(
    const std::string& name) const {
    const std::string context = "Engine catalogue '" + m_file.string() + "'";
    SqliteStatement table(
        m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'SE3Signs'",
        context);
    table.Step();
    std::vector<std::pair<std::string, std::string>> rows;
    if (table.ColumnInteger(0) == 0) return rows;
    SqliteStatement query(m_db, "SELECT Kind, Sign FROM SE3Signs WHERE Name = ?1 ORDER BY rowid",
                          context);
    query.Bind(1, name);
    while (query.Step()) rows.emplace_back(query.ColumnText(0), query.ColumnText(1));
    return rows;
}

PageSigns Catalogue::LoadPageSigns(const std::string& name) const {
    if (const UserEngine* user = FindUserEngine(name)) return user->signs;
    PageSigns signs;
    for (const auto& [kind, sign] : SideTableRows(name)) {
        if (kind == kBlockedSigns) signs.blocked.push_back(sign);
        if (kind == kNoResultsSigns) signs.noResults.push_back(sign);
    }
    return signs;
}

std::vector<std::string> Catalogue::LoadRequestHeaders(const std::string& name) const {
    if (const UserEngine* user = FindUserEngine(name)) return user->requestHeaders;
    std::vector<std::string> headers;
    for (const auto& [kind, line] : SideTableRows(name))
        if (kind == kRequestHeaders) headers.push_back(line);
    return headers;
}

}  // namespace ks
