/*
 * Adapts a ResultGrid to Qt's table model by shifting each view row down by one, so grid row 0
 * stays the header that headerData reads. Each edit sends the matching begin/end or dataChanged
 * notice, so views keep their selection and scroll position. SetGrid and ClearResults reset the
 * whole model and drop the sort keys, while ClickHeader keeps the keys and reorders the grid in
 * place. Adds and deletes raise m_unsaved; ClearResults, SetGrid's argument and MarkSaved lower
 * it.
 */
#include "app/result_table_model.h"

#include <algorithm>

namespace ks {

ResultTableModel::ResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultTableModel::SetGrid(ResultGrid grid, bool unsaved) {
    beginResetModel();
    m_grid = std::move(grid);
    m_unsaved = unsaved;
    m_sortKeys.clear();
    endResetModel();
    // The header notice follows the reset so that header sections repaint with the new grid's row
    // 0 and without the sort marks of the dropped keys.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ResultTableModel::AddResultRow(const ResultRow& row) {
    m_unsaved = true;
    const int last = m_grid.RowCount() - 1;
    // An empty Date cell in the last row marks the blank placeholder row, so the view keeps its
    // row count and only that row is reported changed. For example, a cleared grid has 2 rows, so
    // last is 1 and view row 0 is repainted.
    if (m_grid.RowCount() >= 2 && m_grid.Cell(ResultRow::Date, last).empty()) {
        m_grid.AddResultRow(row);
        emit dataChanged(index(last - 1, 0), index(last - 1, columnCount() - 1));
        return;
    }
    // The view has `last` rows, so inserting at position `last` appends one past its end.
    beginInsertRows({}, last, last);
    m_grid.AddResultRow(row);
    endInsertRows();
}

void ResultTableModel::ClearResults() {
    beginResetModel();
    m_grid.Clear();
    m_unsaved = false;
    m_sortKeys.clear();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ResultTableModel::DeleteGridRow(int gridRow) {
    // Row 0 is the header and is never deleted, and the Delete command passes -1 or 0 when no cell
    // row was recorded.
    if (gridRow <= 0 || gridRow >= m_grid.RowCount()) return;
    m_unsaved = true;
    // With only one data row, the view keeps its single row, as an empty grid shows one, so it is
    // reported changed rather than removed.
    if (m_grid.RowCount() == 2) {
        m_grid.DeleteRow(gridRow);
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        return;
    }
    // Grid row gridRow is view row gridRow - 1.
    beginRemoveRows({}, gridRow - 1, gridRow - 1);
    m_grid.DeleteRow(gridRow);
    endRemoveRows();
}

bool ResultTableModel::ClickHeader(int column, bool shift) {
    // With two rows or fewer (header plus at most one row) there is nothing to order.
    if (column == ResultRow::Url || column < 0 || column >= columnCount() || m_grid.RowCount() <= 2)
        return false;
    auto key = std::find_if(m_sortKeys.begin(), m_sortKeys.end(),
                            [column](const ResultGrid::SortKey& k) { return k.column == column; });
    // Shift flips an existing key or appends the column as the lowest-priority ascending key. A
    // plain click flips the column only when it is the sole key, and otherwise replaces every key.
    // For example, {Date ascending} with a plain click on Date gives {Date descending}, while
    // {Date, 2} with a plain click on 2 gives {2 ascending}.
    if (shift) {
        if (key != m_sortKeys.end()) {
            key->ascending = !key->ascending;
        } else {
            m_sortKeys.push_back({column, true});
        }
    } else if (m_sortKeys.size() == 1 && key != m_sortKeys.end()) {
        key->ascending = !key->ascending;
    } else {
        m_sortKeys = {{column, true}};
    }
    // The notice goes before the sort so views record their persistent indexes against the old
    // order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> origin = m_grid.Sort(m_sortKeys);
    // The selection and the current row stay on their records wherever the rows went.
    std::vector<int> destination(origin.size());
    // Sort reports, for each new grid row, the old row it came from; this loop inverts that. For
    // example, origin {0,3,1,2} gives destination {0,2,3,1}, so old grid row 1 is now grid row 2,
    // which is view row 1.
    for (size_t row = 0; row < origin.size(); ++row) destination[origin[row]] = int(row);
    QModelIndexList before = persistentIndexList(), after;
    for (const QModelIndex& old : before) {
        // Persistent indexes hold view rows, so 1 is added to index the grid-row table; an index
        // past the table is kept as it is.
        const int gridRow = old.row() + 1;
        after.append(gridRow < int(destination.size())
                         ? index(destination[gridRow] - 1, old.column())
                         : old);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Repaints the header so each section's sort mark shows the new keys and directions.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return true;
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // The header row is not a data row.
    return parent.isValid() ? 0 : m_grid.RowCount() - 1;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid.ColumnCount();
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // Only display text is given; view row r reads grid row r + 1.
    return QString::fromStdString(m_grid.Cell(index.column(), index.row() + 1));
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Header captions are grid row 0; vertical headers get nothing.
    return QString::fromStdString(m_grid.Cell(section, 0));
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    // Cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace ks
