#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/history_rows.h"

namespace ks {

// A table to export: named columns and rows of values. A Null value is empty in CSV and
// XLSX and null in JSON, so an unread check never shows as a rank or a zero.
struct ExportCell {
    enum class Kind { Text, Number, Null };
    Kind kind = Kind::Null;
    std::string text;

    static ExportCell Of(std::string text) { return {Kind::Text, std::move(text)}; }
    static ExportCell Number(int64_t value) { return {Kind::Number, std::to_string(value)}; }
};

struct ExportSheet {
    std::vector<std::string> columns;
    std::vector<std::vector<ExportCell>> rows;
};

enum class TableFileFormat { Csv, Xlsx, Json };

// By the file's extension (.csv, .xlsx, .json, any letter case); none for another.
std::optional<TableFileFormat> TableFormatOfFile(const std::string& path);

// The history table as shown: term, site, engine, last rank, last outcome, change, best,
// worst, last check.
ExportSheet HistoryTableExport(const std::vector<HistoryRow>& rows);
// One row per check, with the columns of the command line's history.
ExportSheet CheckHistoryExport(const std::vector<CheckRecord>& checks);

// Writes the file whole or not at all (an old file stays when it fails). Throws Error.
void WriteTableFile(const ExportSheet& table, TableFileFormat format, const std::string& path);

}  // namespace ks
