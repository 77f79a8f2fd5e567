#pragma once

#include <QDate>
#include <string>
#include <vector>

#include "results/result_grid.h"

namespace ks {

// What the URL, Search Term and Search Engine cells become in an export.
enum class ExportMode {
    LinkTargets,  // "Export Labels Only": the anchors' targets
    LinkTexts,    // "Export Links Only": the anchors' visible texts
    Anchors,      // "Export Links and Labels in HTML Format": the anchors themselves
};

// The text an export takes from a link cell. `urlColumn` keeps the URL cell whole in Anchors
// mode; the other link cells lose their leading comment there.
std::string ExtractByMode(const std::string& cell, ExportMode mode, bool urlColumn);

// One record of the scratch table, fields in the export's column order.
struct ExportRecord {
    QDate xDate;
    int Rank = 0;
    int Page = 0;
    std::string URL;
    std::string SearchEngine;
    std::string SearchTerm;

    bool operator==(const ExportRecord&) const = default;
};

enum class ExportField { xDate, Rank, Page, URL, SearchEngine, SearchTerm, Count };
enum class ExportAlignment { Left, Right };
enum class ExportType { Date, Integer, Text };

struct ExportColumn {
    ExportField field;
    const char* name;   // the scratch table's field name
    const char* title;  // the title line's text
    int width;          // in characters
    ExportAlignment alignment;
    ExportType type;
};

// The export's columns in output order: Search Engine comes before Search Term.
const std::vector<ExportColumn>& ExportColumns();

// A record's text field; empty for the other fields.
const std::string& TextField(const ExportRecord& record, ExportField field);

// Reads a Date cell with the system's short date format (optionally followed by a time);
// throws ConversionError "'<text>' is not a valid date and time".
QDate ReadDateCell(const std::string& text);
// Reads a Rank or Page cell; throws ConversionError "'<text>' is not a valid integer value".
int ReadIntegerCell(const std::string& text);

// The record for result row `row` of `grid`; throws the conversion errors above.
ExportRecord MakeExportRecord(const ResultGrid& grid, int row, ExportMode mode);

// The records of every result row in the grid's order, none for a grid without results;
// the first cell that does not convert stops it with its error.
std::vector<ExportRecord> MakeExportRecords(const ResultGrid& grid, ExportMode mode);

}  // namespace ks
