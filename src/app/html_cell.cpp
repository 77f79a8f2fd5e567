/*
 * Lays out one cell's HTML in a QTextDocument as wide as the cell, then either draws it or finds
 * the anchor under a point. Both paths go through Origin, so a hit test uses the same vertically
 * centred offset as the drawing.
 */
#include "app/html_cell.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

namespace ks {

HtmlCell::HtmlCell(const QString& html, const QFont& font, int width) {
    m_document.setDefaultFont(font);
    m_document.setDocumentMargin(2);
    m_document.setDefaultStyleSheet("a { color: black; text-decoration: underline; }");
    m_document.setHtml(html);
    m_document.setTextWidth(width);
}

QPointF HtmlCell::Origin(const QRect& rect) const {
    // A 20-pixel cell at top 100 with a 14-pixel document gives 100 + 3 = 103; a document taller
    // than the cell gives a top above the cell, which the max pins to the cell's top.
    const qreal top = rect.top() + (rect.height() - m_document.size().height()) / 2;
    return {qreal(rect.left()), std::max(qreal(rect.top()), top)};
}

void HtmlCell::Paint(QPainter* painter, const QRect& rect, const QColor& textColor) {
    painter->save();
    painter->setClipRect(rect);
    painter->translate(Origin(rect));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, textColor);
    m_document.documentLayout()->draw(painter, context);
    painter->restore();
}

QString HtmlCell::AnchorAt(const QRect& rect, const QPoint& point) const {
    return m_document.documentLayout()->anchorAt(QPointF(point) - Origin(rect));
}

}  // namespace ks
