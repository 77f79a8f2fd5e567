#pragma once

#include <QHeaderView>

namespace ks {

class ResultTableModel;

// The results grid's header row: rendered header texts, and on each sort key a direction
// mark with the key's position, black on yellow. A click sorts through the model (Shift
// for a further key); right-button presses and releases are reported to the grid.
class SortHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeader(ResultTableModel& model, QWidget* parent = nullptr);

signals:
    void RightPressed();
    void RightReleased(const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ResultTableModel& m_model;
};

}  // namespace ks
