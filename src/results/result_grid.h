#pragma once

#include <string>
#include <vector>

#include "results/result_row.h"

namespace ks {

// The results grid as text: row 0 is the header row, every cell holds its HTML source.
// It never has fewer than two rows, so an empty grid is the header row and one empty row.
// The window shows it through a table model; results files, export and printing read it.
class ResultGrid {
public:
    static constexpr int kDefaultColumnWidth = 64;

    ResultGrid();

    int ColumnCount() const { return m_columnCount; }
    int RowCount() const { return static_cast<int>(m_cells.size()); }
    // Empty for a cell outside the grid.
    const std::string& Cell(int column, int row) const;
    // Ignored for a cell outside the grid.
    void SetCell(int column, int row, std::string text);
    const std::vector<std::string>& Row(int row) const { return m_cells.at(row); }

    // Resizes to `columns` × `rows` (rows include the header row); rows past the new count
    // are dropped, new cells are empty. Counts below 0 count as 0.
    void Resize(int columns, int rows);

    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    const std::vector<int>& ColumnWidths() const { return m_widths; }

    // A grid holds a result when the Date cell of row 1 is not empty.
    bool HoldsResult() const;

    // Fills the last row when its Date cell is empty (the empty row of an empty grid),
    // else appends a row; returns the row written.
    int AddResultRow(const ResultRow& row);

    // Back to the header row and one empty row; widths stay.
    void Clear();

    // Deletes `row` as the context menu's Delete does: nothing for the header row or a row
    // outside the grid; the only result row leaves one empty row behind.
    void DeleteRow(int row);

    // The rows first..last (inclusive), cells joined by TAB and rows by CR LF; without tags
    // a cell holding "</" is reduced to its plain text.
    std::string CopyText(int firstRow, int lastRow, bool withTags) const;

    // Reorders the result rows by the keys (column, ascending) in order; the header row
    // stays. Numbers compare as numbers, "d/m/y"-like texts as dates, the rest byte-wise.
    // Returns where each row came from: element r is the row index, before the sort, of
    // what is now row r (element 0 is the header's 0). Empty when nothing moved.
    struct SortKey {
        int column = 0;
        bool ascending = true;
    };
    std::vector<int> Sort(const std::vector<SortKey>& keys);

private:
    int m_columnCount = 0;
    std::vector<std::vector<std::string>> m_cells;
    std::vector<int> m_widths;
};

// The header texts of the six columns.
const std::vector<std::string>& ResultGridHeader();

// The design widths of the six columns, in pixels.
const std::vector<int>& DefaultColumnWidths();

// A cell's text without markup: "<BR>" and "<HR>" (any case) become CR LF, then every run
// from "<" to the next ">" is dropped.
std::string PlainCellText(const std::string& html);

// Compares two cells of a sort column as the grid does: <0, 0 or >0.
int CompareCells(const std::string& a, const std::string& b);

}  // namespace ks
