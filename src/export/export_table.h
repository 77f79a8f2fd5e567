#pragma once

#include <string>
#include <vector>

#include "export/export_record.h"
#include "platform/sqlite_db.h"

namespace ks {

// The scratch table KSExport, in an SQLite file of its own in the data folder. It holds the
// rows of the most recent export only. Open and closed with this object, so that however an
// export ends the next one can take the table exclusively again.
class ExportTable {
public:
    static constexpr const char* kFileName = "KSExport.db";

    // Opens (creating when missing) the table in `file`; throws Error with the database's
    // message when it cannot.
    explicit ExportTable(const std::string& file);
    ~ExportTable();
    ExportTable(const ExportTable&) = delete;
    ExportTable& operator=(const ExportTable&) = delete;

    // Empties the table under exclusive use (failing with the database's message while
    // another connection uses it), then appends one record per result row of `grid` in the
    // grid's order. A cell that does not convert stops the fill with its ConversionError.
    void Fill(const ResultGrid& grid, ExportMode mode);

    // All records, in the order they were appended.
    std::vector<ExportRecord> Records() const;

private:
    std::string m_file;
    SqliteDb m_db;
};

// The records of `grid` as an export sees them: filled into the table in `dataFolder`
// (ending in "/") and read back; the table is closed again on return or throw.
std::vector<ExportRecord> PrepareExport(const ResultGrid& grid, ExportMode mode,
                                        const std::string& dataFolder);

}  // namespace ks
