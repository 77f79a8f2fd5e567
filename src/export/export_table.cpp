#include "export/export_table.h"

#include <sqlite3.h>

#include "platform/errors.h"
#include "scripts/sqlite_statement.h"

namespace ks {

ExportTable::ExportTable(const std::string& file) : m_file(file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "cannot be opened";
        sqlite3_close(m_db);
        throw Error(file + ": " + message);
    }
    try {
        Execute(
            "CREATE TABLE IF NOT EXISTS KSExport (xDate TEXT, Rank INTEGER, Page INTEGER, "
            "URL TEXT, SearchTerm TEXT, SearchEngine TEXT)");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

ExportTable::~ExportTable() { sqlite3_close(m_db); }

void ExportTable::Execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        throw Error(m_file + ": " + text);
    }
}

void ExportTable::Fill(const ResultGrid& grid, ExportMode mode) {
    // Converted before the table is touched; a bad cell still stops the export there.
    const std::vector<ExportRecord> records = MakeExportRecords(grid, mode);
    Execute("BEGIN EXCLUSIVE");
    try {
        Execute("DELETE FROM KSExport");
        Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Execute("BEGIN");
    try {
        SqliteStatement insert(m_db,
                               "INSERT INTO KSExport (xDate, Rank, Page, URL, SearchTerm, "
                               "SearchEngine) VALUES (?, ?, ?, ?, ?, ?)",
                               m_file);
        for (const ExportRecord& record : records) {
            insert.Reset();
            insert.Bind(1, record.xDate.toString(Qt::ISODate).toStdString());
            insert.Bind(2, int64_t{record.Rank});
            insert.Bind(3, int64_t{record.Page});
            insert.Bind(4, record.URL);
            insert.Bind(5, record.SearchTerm);
            insert.Bind(6, record.SearchEngine);
            insert.Step();
        }
        Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<ExportRecord> ExportTable::Records() const {
    SqliteStatement select(m_db,
                           "SELECT xDate, Rank, Page, URL, SearchTerm, SearchEngine FROM "
                           "KSExport ORDER BY rowid",
                           m_file);
    std::vector<ExportRecord> records;
    while (select.Step()) {
        ExportRecord record;
        record.xDate = QDate::fromString(QString::fromStdString(select.ColumnText(0)), Qt::ISODate);
        record.Rank = static_cast<int>(select.ColumnInteger(1));
        record.Page = static_cast<int>(select.ColumnInteger(2));
        record.URL = select.ColumnText(3);
        record.SearchTerm = select.ColumnText(4);
        record.SearchEngine = select.ColumnText(5);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<ExportRecord> PrepareExport(const ResultGrid& grid, ExportMode mode,
                                        const std::string& dataFolder) {
    ExportTable table(dataFolder + ExportTable::kFileName);
    table.Fill(grid, mode);
    return table.Records();
}

}  // namespace ks
