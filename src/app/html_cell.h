#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTextDocument>

class QPainter;

namespace ks {

// The grid's small HTML subset (aligned paragraphs, bold, anchors underlined in black)
// laid out for one cell; the header and the cells share it.
class HtmlCell {
public:
    HtmlCell(const QString& html, const QFont& font, int width);

    // Draws the cell's content into `rect`, vertically centred, in `textColor`.
    void Paint(QPainter* painter, const QRect& rect, const QColor& textColor);
    // The anchor's target at `point` inside a cell drawn into `rect`; empty when none.
    QString AnchorAt(const QRect& rect, const QPoint& point) const;

private:
    QPointF Origin(const QRect& rect) const;

    QTextDocument m_document;
};

}  // namespace ks
