#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "results/result_grid.h"

namespace ks {

// The results grid as a table model. The grid's row 0 is the header; view row r is grid
// row r + 1, so an empty grid shows one empty row. Cells are their HTML source text.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultTableModel(QObject* parent = nullptr);

    const ResultGrid& Grid() const { return m_grid; }
    // Replaces the whole grid (a results file read back); the sort keys are dropped.
    // `unsaved`: whether the grid holds results not kept in any file.
    void SetGrid(ResultGrid grid, bool unsaved = false);
    bool HoldsResult() const { return m_grid.HoldsResult(); }
    // Rows were added or deleted since the grid was last saved, exported or opened.
    bool Unsaved() const { return m_unsaved && HoldsResult(); }
    void MarkSaved() { m_unsaved = false; }

    // Writes the row at the end of the grid, whatever the sort order.
    void AddResultRow(const ResultRow& row);
    // Back to the header row and one empty row.
    void ClearResults();
    // Deletes grid row `gridRow` as the context menu's Delete does.
    void DeleteGridRow(int gridRow);

    // A header click on `column`, with Shift held or not: changes the sort keys and sorts,
    // unless the grid has two rows or fewer or the column is the URL column. Returns
    // whether it sorted.
    bool ClickHeader(int column, bool shift);
    const std::vector<ResultGrid::SortKey>& SortKeys() const { return m_sortKeys; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ResultGrid m_grid;
    std::vector<ResultGrid::SortKey> m_sortKeys;
    bool m_unsaved = false;
};

}  // namespace ks
