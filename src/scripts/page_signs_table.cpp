#include "scripts/page_signs_table.h"

namespace ks {

void WritePageSignsTable(SqliteDb& db, const PageSignsByEngine& signs) {
    db.Execute(
        "CREATE TABLE SE3Signs (Name TEXT NOT NULL, Kind TEXT NOT NULL, Sign TEXT NOT NULL)");
    for (const auto& [name, engineSigns] : signs) {
        for (const auto& [kind, list] : {std::pair{kBlockedSigns, &engineSigns.blocked},
                                         std::pair{kNoResultsSigns, &engineSigns.noResults}}) {
            for (const std::string& sign : *list) {
                SqliteStatement insert(db, "INSERT INTO SE3Signs VALUES (?1, ?2, ?3)");
                insert.Bind(1, name);
                insert.Bind(2, kind);
                insert.Bind(3, sign);
                insert.Step();
            }
        }
    }
}

PageSigns Catalogue::LoadPageSigns(const std::string& name) const {
    SqliteStatement table(
        *m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'SE3Signs'");
    table.Step();
    PageSigns signs;
    if (table.ColumnInteger(0) == 0) return signs;
    SqliteStatement query(*m_db, "SELECT Kind, Sign FROM SE3Signs WHERE Name = ?1 ORDER BY rowid");
    query.Bind(1, name);
    while (query.Step()) {
        const std::string kind = query.ColumnText(0);
        if (kind == kBlockedSigns) signs.blocked.push_back(query.ColumnText(1));
        if (kind == kNoResultsSigns) signs.noResults.push_back(query.ColumnText(1));
    }
    return signs;
}

}  // namespace ks
