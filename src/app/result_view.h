#pragma once

#include <QTableView>

class QAction;
class QMenu;

namespace ks {

class HtmlCellDelegate;
class ResultTableModel;

// The results grid on screen: banded rows selected whole, resizable columns with the
// last one stretching, HTML cells whose anchors open on a left press, a header that
// sorts, and the context menu (Delete, Copy with Tags, Copy wo Tags) on a right click.
class ResultView : public QTableView {
    Q_OBJECT
public:
    static const QString kHint;

    explicit ResultView(ResultTableModel& model, QWidget* parent = nullptr);

    ResultTableModel& Model() const { return m_model; }
    // The grid row (0 the header) under the most recent right press; -1 outside the
    // cells; 0 before any.
    int LastRightClickedRow() const { return m_lastRightClickedRow; }
    QMenu* ContextMenu() const { return m_contextMenu; }

    // The six column widths, in grid order; setting one that is missing gives it the
    // grid's default width.
    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int>& widths);

public slots:
    void Delete2Click();
    void CopywithTags2Click();
    void CopywoTags2Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AdvStringGrid1RightClickCell(int gridRow);
    void AdvStringGrid1MouseUp(const QPoint& globalPos);
    void CopySelection(bool withTags);
    QAction* AddMenuAction(const QString& caption, const QKeySequence& shortcut);

    ResultTableModel& m_model;
    HtmlCellDelegate* m_delegate;
    QMenu* m_contextMenu;
    int m_lastRightClickedRow = 0;
};

}  // namespace ks
