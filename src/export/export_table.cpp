/*
 * Stages an export's records in a table of their own SQLite file and reads them back. The
 * constructor opens or creates the KSExport table, Fill replaces its rows with the records
 * converted from a grid, and Records returns them in the order they were inserted. PrepareExport
 * runs these steps in that order on a table that lives only for that call, so each export starts
 * from an empty table and the file is closed when the call ends.
 */
#include "export/export_table.h"

namespace ks {

ExportTable::ExportTable(const std::string& file)
    : m_file(file), m_db(file, SqliteDb::Mode::Create, file) {
    // IF NOT EXISTS lets a file left behind by an earlier export be opened again; its old rows are
    // removed by Fill, not here.
    m_db.Execute(
        "CREATE TABLE IF NOT EXISTS KSExport (xDate TEXT, Rank INTEGER, Page INTEGER, "
        "URL TEXT, SearchTerm TEXT, SearchEngine TEXT)");
}

ExportTable::~ExportTable() = default;

void ExportTable::Fill(const ResultGrid& grid, ExportMode mode) {
    // Converted before the table is touched; a bad cell still stops the export there.
    const std::vector<ExportRecord> records = MakeExportRecords(grid, mode);
    {
        // The delete gets a transaction of its own, committed before any insert, so the clearing
        // step is finished before the fill starts.
        SqliteTransaction clearing(m_db, SqliteTransaction::Kind::Exclusive);
        m_db.Execute("DELETE FROM KSExport");
        clearing.Commit();
    }
    // One transaction covers every insert, and Commit is reached only after the last row has been
    // stepped.
    SqliteTransaction filling(m_db);
    SqliteStatement insert(m_db,
                           "INSERT INTO KSExport (xDate, Rank, Page, URL, SearchTerm, "
                           "SearchEngine) VALUES (?, ?, ?, ?, ?, ?)");
    for (const ExportRecord& record : records) {
        // The statement is prepared once and reset for each row, so its bindings are replaced
        // rather than the SQL compiled again.
        insert.Reset();
        // The date is stored as ISO text (YYYY-MM-DD), the same format Records parses back.
        insert.Bind(1, record.xDate.toString(Qt::ISODate).toStdString());
        insert.Bind(2, int64_t{record.Rank});
        insert.Bind(3, int64_t{record.Page});
        insert.Bind(4, record.URL);
        insert.Bind(5, record.SearchTerm);
        insert.Bind(6, record.SearchEngine);
        insert.Step();
    }
    filling.Commit();
}

std::vector<ExportRecord> ExportTable::Records() const {
    SqliteStatement select(m_db,
                           "SELECT xDate, Rank, Page, URL, SearchTerm, SearchEngine FROM "
                           "KSExport ORDER BY rowid");
    std::vector<ExportRecord> records;
    while (select.Step()) {
        ExportRecord record;
        // QDate::fromString gives an invalid date, not an error, for text that is not ISO.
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
    // The records are read into a vector before `table` is destroyed, so the result does not
    // depend on the database staying open.
    return table.Records();
}

}  // namespace ks
