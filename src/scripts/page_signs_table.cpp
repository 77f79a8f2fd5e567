/*
 * Writes and reads the SE3Signs side table, which keeps each engine's page signs and request
 * header lines outside its record. Writing creates the table and inserts one row per item, giving
 * each engine's signs before the header lines. Reading returns an engine's (Kind, Sign) rows in
 * insertion order, and LoadPageSigns and LoadRequestHeaders keep only the kinds they want. Both
 * loaders return a user engine's own lists instead when the name matches one.
 */
#include "scripts/page_signs_table.h"

namespace ks {
namespace {

void InsertRows(SqliteDb& db, const std::string& name, const char* kind,
                const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        SqliteStatement insert(db, "INSERT INTO SE3Signs VALUES (?1, ?2, ?3)");
        insert.Bind(1, name);
        insert.Bind(2, kind);
        insert.Bind(3, row);
        insert.Step();
    }
}

}  // namespace

void WritePageSignsTable(SqliteDb& db, const PageSignsByEngine& signs,
                         const RequestHeadersByEngine& requestHeaders) {
    // A plain CREATE TABLE fails if SE3Signs already exists, so this is run once on a database
    // that lacks it.
    db.Execute(
        "CREATE TABLE SE3Signs (Name TEXT NOT NULL, Kind TEXT NOT NULL, Sign TEXT NOT NULL)");
    for (const auto& [name, engineSigns] : signs) {
        InsertRows(db, name, kBlockedSigns, engineSigns.blocked);
        InsertRows(db, name, kNoResultsSigns, engineSigns.noResults);
    }
    for (const auto& [name, lines] : requestHeaders) InsertRows(db, name, kRequestHeaders, lines);
}

std::vector<std::pair<std::string, std::string>> Catalogue::SideTableRows(
    const std::string& name) const {
    SqliteStatement table(
        *m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'SE3Signs'");
    table.Step();
    std::vector<std::pair<std::string, std::string>> rows;
    // A catalogue without the side table gives no rows, so its engines load with empty signs and
    // headers.
    if (table.ColumnInteger(0) == 0) return rows;
    // Ordering by rowid returns each kind's items in the order they were written.
    SqliteStatement query(*m_db, "SELECT Kind, Sign FROM SE3Signs WHERE Name = ?1 ORDER BY rowid");
    query.Bind(1, name);
    while (query.Step()) rows.emplace_back(query.ColumnText(0), query.ColumnText(1));
    return rows;
}

PageSigns Catalogue::LoadPageSigns(const std::string& name) const {
    // A user engine of the same name takes precedence over the catalogue's rows.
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
