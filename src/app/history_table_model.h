#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

#include "app/history_rows.h"

namespace ks {

// The tracking list as a table: one row per term x site x engine, with its last rank (or
// the last outcome when that check was not read), the change since the previous read
// check, the best and worst ranks, the time of the last check and a sparkline.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Term, Site, Engine, Last, Change, Best, Worst, LastRun, Trend, ColumnCount };
    enum Role {
        SortRole = Qt::UserRole,  // a number or text that orders the column
        SparkRole,                // Trend: the row's std::vector<SparkPoint>
        UnreadRole,               // Last: true when the last check was not read
    };

    explicit HistoryTableModel(QObject* parent = nullptr);

    void SetRows(std::vector<HistoryRow> rows);
    // Replaces the row of the same term, site and engine, or adds it.
    void UpdateRow(HistoryRow row);
    const std::vector<HistoryRow>& Rows() const { return m_rows; }
    const HistoryRow& Row(int row) const { return m_rows[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What the table shows in `column` of `row`, as the export writes it too.
    static QString CellText(const HistoryRow& row, int column);

private:
    std::vector<HistoryRow> m_rows;
};

// Sorts by the columns' own order and keeps the rows whose term, site and engine contain
// the filter texts (any letter case).
class HistoryFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit HistoryFilterModel(QObject* parent = nullptr);
    void SetFilter(int column, const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_filters[3];  // term, site, engine
};

}  // namespace ks

Q_DECLARE_METATYPE(std::vector<ks::SparkPoint>)
