/*
 * Backs the rank history table. HistoryTableModel holds one HistoryRow per tracked item and serves
 * text, tooltips, alignment, an unread flag, sparkline data and sort keys through custom roles.
 * HistoryFilterModel sorts by SortRole rather than by the displayed text, and filters rows by
 * case-insensitive substrings in the term, site and engine columns. SetRows replaces everything,
 * while UpdateRow replaces the row with the same term, site and engine or appends a new one.
 */
#include "app/history_table_model.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>
#include <QTextDocument>
#include <limits>

namespace ks {
namespace {

constexpr const char* kHeaders[] = {"Term", "Site",  "Engine",   "Last", "Change",
                                    "Best", "Worst", "Last run", "Trend"};

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString RankText(const std::optional<int32_t>& rank) {
    return rank ? QString::number(*rank) : QString();
}

QString LastText(const HistoryRow& row) {
    if (!row.last) return {};
    if (row.last->outcome == Outcome::Found) return QString::number(row.last->rank);
    if (row.last->outcome == Outcome::NotFound) return "not found";
    return OutcomeName(row.last->outcome);
}

QString ChangeText(const RankChange& change) {
    switch (change.kind) {
        case RankChange::Kind::None:
            return {};
        case RankChange::Kind::Same:
            return QString::fromUtf8("=");
        case RankChange::Kind::Up:
            // Up and Down show an up or down triangle followed by the number of places.
            return QString::fromUtf8("\u25B2 %1").arg(change.places);
        case RankChange::Kind::Down:
            return QString::fromUtf8("\u25BC %1").arg(change.places);
        case RankChange::Kind::Entered:
            return QString::fromUtf8("\u25B2 in");
        case RankChange::Kind::Left:
            return QString::fromUtf8("\u25BC out");
    }
    return {};
}

// Found ranks first, then not found, then unread, then never checked.
qint64 LastKey(const HistoryRow& row) {
    // Keys above any int32 rank put unranked rows after every found rank: not found is +1, other
    // outcomes +2 and never checked +3. qint64 keeps the sum from overflowing.
    constexpr qint64 kAfterRanks = std::numeric_limits<int32_t>::max();
    if (!row.last) return kAfterRanks + 3;
    if (row.last->outcome == Outcome::Found) return row.last->rank;
    return kAfterRanks + (row.last->outcome == Outcome::NotFound ? 1 : 2);
}

// Rising first, then steady, then falling.
qint64 ChangeKey(const RankChange& change) {
    switch (change.kind) {
        case RankChange::Kind::Up:
            // Bigger rises sort first: Up 5 gives -1000005, ahead of Up 2 at -1000002 and Entered
            // at -1000000. Down grows past Left in the same way, and None comes last.
            return -1000000 - change.places;
        case RankChange::Kind::Entered:
            return -1000000;
        case RankChange::Kind::Same:
            return 0;
        case RankChange::Kind::Left:
            return 1000000;
        case RankChange::Kind::Down:
            return 1000000 + change.places;
        case RankChange::Kind::None:
            return 2000000;
    }
    return 0;
}

QString Tooltip(const HistoryRow& row, int column) {
    if (column != HistoryTableModel::Last || !row.last) return {};
    QString tip =
        QString("%1 at %2")
            .arg(OutcomeName(row.last->outcome),
                 QDateTime::fromSecsSinceEpoch(row.last->time).toString("yyyy-MM-dd hh:mm"));
    if (!row.last->reason.empty()) tip += "\n" + Text(row.last->reason);
    // For an unread last check, the tooltip adds the newest read result, so the last known rank
    // stays in view.
    if (!IsRead(row.last->outcome) && row.lastRead)
        tip += "\nLast read: " + (row.lastRead->outcome == Outcome::Found
                                      ? QString("rank %1").arg(row.lastRead->rank)
                                      : QString("not found"));
    // The reason may quote a page or a server; as plain text it can never act as markup.
    return Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal);
}

}  // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryTableModel::SetRows(std::vector<HistoryRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void HistoryTableModel::UpdateRow(HistoryRow row) {
    // Rows are matched by term, site and engine, scanning the whole list on each update.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TrackItem& item = m_rows[i].item;
        if (item.term == row.item.term && item.site == row.item.site &&
            item.engine == row.item.engine) {
            m_rows[i] = std::move(row);
            // Only this row's cells are reported as changed; the model is not reset.
            emit dataChanged(index(static_cast<int>(i), 0),
                             index(static_cast<int>(i), ColumnCount - 1));
            return;
        }
    }
    const int at = static_cast<int>(m_rows.size());
    // An unknown item is appended inside beginInsertRows and endInsertRows, so views and the proxy
    // see the new row.
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString HistoryTableModel::CellText(const HistoryRow& row, int column) {
    switch (column) {
        case Term:
            return Text(row.item.term);
        case Site:
            return Text(row.item.site);
        case Engine:
            return Text(row.item.engine);
        case Last:
            return LastText(row);
        case Change:
            return ChangeText(row.change);
        case Best:
            return RankText(row.best);
        case Worst:
            return RankText(row.worst);
        case LastRun:
            return row.last
                       ? QDateTime::fromSecsSinceEpoch(row.last->time).toString("yyyy-MM-dd hh:mm")
                       : QString();
        default:
            return {};
    }
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const HistoryRow& row = Row(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return CellText(row, column);
        case Qt::ToolTipRole:
            return Tooltip(row, column);
        case Qt::TextAlignmentRole:
            // Columns Last to Worst, the rank columns in header order, are right aligned.
            return column >= Last && column <= Worst ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                     : QVariant();
        case Qt::ForegroundRole:
            // An unread check is told apart without a colour of our own, so dark themes read it.
            if (column == Last && row.last && !IsRead(row.last->outcome))
                return QApplication::palette().brush(QPalette::PlaceholderText);
            return {};
        case UnreadRole:
            // True only when there is a last check and it was not read.
            return row.last && !IsRead(row.last->outcome);
        case SparkRole:
            return column == Trend ? QVariant::fromValue(row.spark) : QVariant();
        case SortRole:
            switch (column) {
                case Last:
                    return LastKey(row);
                case Change:
                    return ChangeKey(row.change);
                case Best:
                    // A missing best or worst sorts after every rank.
                    return row.best ? *row.best : std::numeric_limits<int32_t>::max();
                case Worst:
                    return row.worst ? *row.worst : std::numeric_limits<int32_t>::max();
                case LastRun:
                    // A never-checked row gets time 0 and sorts first when ascending.
                    return row.last ? qint64(row.last->time) : qint64(0);
                case Trend:
                    return {};
                default:
                    // Text columns sort without regard to case by comparing lowercased text.
                    return CellText(row, column).toLower();
            }
        default:
            return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The bounds check makes an out-of-range section give an empty value.
    return section >= 0 && section < ColumnCount ? kHeaders[section] : QVariant();
}

HistoryFilterModel::HistoryFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(HistoryTableModel::SortRole);
}

void HistoryFilterModel::SetFilter(int column, const QString& text) {
    // Only term, site and engine (columns 0 to 2) can be filtered. An unchanged text skips the
    // refilter.
    if (column < 0 || column > 2 || m_filters[column] == text) return;
    m_filters[column] = text;
    invalidateRowsFilter();
}

bool HistoryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Every non-empty filter must match, so the filters combine as AND. Each one searches the
    // display text of its column.
    for (int column = 0; column < 3; ++column) {
        if (m_filters[column].isEmpty()) continue;
        const QString text =
            sourceModel()->index(sourceRow, column, sourceParent).data().toString();
        if (!text.contains(m_filters[column], Qt::CaseInsensitive)) return false;
    }
    return true;
}

}  // namespace ks
