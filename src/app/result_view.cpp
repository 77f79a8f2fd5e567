/*
 * Builds the results table over a ResultTableModel. An HTML delegate draws the cells, a SortHeader
 * handles header clicks, and the three context-menu actions are also added to the view so their
 * shortcuts work while it has focus. Right presses on cells or the header record a grid row in
 * m_lastRightClickedRow, and right releases pop up the menu. Selection changes and sorts move that
 * row to follow the selected record, and Delete2Click deletes it and then selects the row that
 * moves into its place. Copies cover the span from the first to the last selected row.
 */
#include "app/result_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "app/html_cell_delegate.h"
#include "app/link_opener.h"
#include "app/result_table_model.h"
#include "app/sort_header.h"

namespace ks {

const QString ResultView::kHint =
    "Kestrel Scout results.  Results can be saved, reopened and added to.";

ResultView::ResultView(ResultTableModel& model, QWidget* parent)
    : QTableView(parent), m_model(model), m_delegate(new HtmlCellDelegate(this)) {
    setObjectName("resultGrid");
    setModel(&model);
    setItemDelegate(m_delegate);
    setStatusTip(kHint);
    auto* header = new SortHeader(model, this);
    setHorizontalHeader(header);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(8);
    header->setDefaultSectionSize(ResultGrid::kDefaultColumnWidth);
    header->setFixedHeight(18);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setStyleSheet("QTableView { gridline-color: silver; }");
    setWordWrap(false);
    // The menu is popped up from the right-release handlers instead, so Qt's own context-menu
    // request is turned off.
    setContextMenuPolicy(Qt::NoContextMenu);
    for (int c = 0; c < int(DefaultColumnWidths().size()); ++c)
        setColumnWidth(c, DefaultColumnWidths()[c]);

    m_contextMenu = new QMenu(this);
    connect(AddMenuAction("Delete", QKeySequence(Qt::Key_Delete)), &QAction::triggered, this,
            &ResultView::Delete2Click);
    connect(AddMenuAction("Copy with &Tags", QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this, &ResultView::CopywithTags2Click);
    connect(AddMenuAction("&Copy wo Tags", QKeySequence(Qt::CTRL | Qt::Key_Insert)),
            &QAction::triggered, this, &ResultView::CopywoTags2Click);

    // A right press on the header records grid row 0, which DeleteGridRow ignores, so Delete
    // removes nothing until a row is selected again.
    connect(header, &SortHeader::RightPressed, this, [this] { AdvStringGrid1RightClickCell(0); });
    // Delete acts on the row shown selected: a row the user selects, by click or key,
    // becomes the one it acts on, and a sort takes it along with its record.
    auto followSelection = [this] {
        // Converts the current view row to a grid row by adding one, and only when that row is
        // also shown selected.
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel()->isRowSelected(current.row()))
            m_lastRightClickedRow = current.row() + 1;
    };
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, followSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, followSelection);
    // After a sort, the current index has moved with its record, so the stored row is read again
    // from it; 0 and -1 are left as they are.
    connect(&model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_lastRightClickedRow > 0 && currentIndex().isValid())
            m_lastRightClickedRow = currentIndex().row() + 1;
    });
    connect(header, &SortHeader::RightReleased, this, &ResultView::AdvStringGrid1MouseUp);
}

QAction* ResultView::AddMenuAction(const QString& caption, const QKeySequence& shortcut) {
    QAction* action = m_contextMenu->addAction(caption);
    action->setShortcut(shortcut);
    // Added to the view as well as the menu so the shortcut fires without the menu open, but only
    // while the view or a child has focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

QList<int> ResultView::ColumnWidths() const {
    QList<int> widths;
    for (int c = 0; c < m_model.columnCount(); ++c) widths.append(columnWidth(c));
    return widths;
}

void ResultView::SetColumnWidths(const QList<int>& widths) {
    for (int c = 0; c < m_model.columnCount(); ++c)
        setColumnWidth(c, c < widths.size() ? widths[c] : ResultGrid::kDefaultColumnWidth);
}

void ResultView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::RightButton) {
        // The menu's commands act on what is shown selected: a row outside the selection
        // becomes the selection; inside it, the selection stays for the copies.
        if (index.isValid())
            selectionModel()->setCurrentIndex(
                index, selectionModel()->isRowSelected(index.row())
                           ? QItemSelectionModel::NoUpdate
                           : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // -1 marks a press below the last row, which Delete then ignores; the base handler is
        // skipped so a right press does not start a drag or change the selection itself.
        AdvStringGrid1RightClickCell(index.isValid() ? index.row() + 1 : -1);
        return;
    }
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // An anchor under the press opens, and the press still goes to the base handler so the row
        // is selected too.
        const QString target = m_delegate->AnchorAt(index, visualRect(index), font(), pos);
        if (!target.isEmpty()) LinkOpener::OpenLink(target);
    }
    QTableView::mousePressEvent(event);
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The base handler is skipped for right releases.
        AdvStringGrid1MouseUp(event->globalPosition().toPoint());
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void ResultView::AdvStringGrid1RightClickCell(int gridRow) { m_lastRightClickedRow = gridRow; }

void ResultView::AdvStringGrid1MouseUp(const QPoint& globalPos) {
    // A grid holding no results gets no menu.
    if (m_model.HoldsResult()) m_contextMenu->popup(globalPos);
}

void ResultView::Delete2Click() {
    // DeleteGridRow itself ignores 0, -1 and rows past the end.
    m_model.DeleteGridRow(m_lastRightClickedRow);
    // The row that moved into that index is the next Delete's: it shows selected.
    const QModelIndex next = m_model.index(m_lastRightClickedRow - 1, 0);
    if (m_lastRightClickedRow > 0 && next.isValid() && m_model.HoldsResult())
        selectionModel()->setCurrentIndex(
            next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultView::CopywithTags2Click() { CopySelection(true); }

void ResultView::CopywoTags2Click() { CopySelection(false); }

void ResultView::CopySelection(bool withTags) {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // CopyText takes a continuous grid span, so for a selection of view rows 1 and 4, grid rows 2
    // to 5 are copied, including the unselected rows between them.
    int first = rows.front().row(), last = first;
    for (const QModelIndex& row : rows) {
        first = std::min(first, row.row());
        last = std::max(last, row.row());
    }
    QApplication::clipboard()->setText(
        QString::fromStdString(m_model.Grid().CopyText(first + 1, last + 1, withTags)));
}

}  // namespace ks
