/*
 * Paints the header sections itself: a button-coloured box, the header cell's HTML text and, for a
 * column among the model's sort keys, a mark with its direction and 1-based key position. Left
 * clicks reach ResultTableModel::ClickHeader through QHeaderView's sectionClicked, with the Shift
 * state read at that moment. Right presses and releases become signals and are not passed on.
 */
#include "app/sort_header.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "app/html_cell.h"
#include "app/result_table_model.h"

namespace ks {
namespace {

constexpr int kMarkWidth = 19;

// A triangle pointing up (ascending) or down and the key's number, in a yellow box.
void PaintSortMark(QPainter* painter, const QRect& section, bool ascending, int position) {
    // The box is 17 wide inside the 19 reserved. For example, a section whose right edge is at 199
    // gets a box from 180 to 196.
    const QRect box(section.right() - kMarkWidth, section.top() + 2, 17, section.height() - 4);
    painter->fillRect(box, Qt::yellow);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    const int x = box.left() + 2, mid = box.center().y();
    const QPolygon arrow =
        ascending ? QPolygon({QPoint(x, mid + 3), QPoint(x + 6, mid + 3), QPoint(x + 3, mid - 3)})
                  : QPolygon({QPoint(x, mid - 3), QPoint(x + 6, mid - 3), QPoint(x + 3, mid + 3)});
    painter->drawPolygon(arrow);
    QFont font = painter->font();
    // For example, an 18-pixel header gives a 14-high box and an 11-pixel font; the font is never
    // smaller than 8.
    font.setPixelSize(std::max(8, box.height() - 3));
    painter->setFont(font);
    // The number starts 8 pixels into the box, clear of the arrow, which spans x + 0 to x + 6.
    painter->drawText(box.adjusted(8, 0, 0, 0), Qt::AlignCenter, QString::number(position));
}

}  // namespace

SortHeader::SortHeader(ResultTableModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model) {
    setSectionsClickable(true);
    setHighlightSections(false);
    // The mark painted here replaces Qt's own sort indicator.
    setSortIndicatorShown(false);
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) {
        // The model's return value is not used.
        m_model.ClickHeader(section, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
}

void SortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Saving and restoring the painter keeps this section's pen, brush and font from reaching the
    // next section.
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const auto& keys = m_model.SortKeys();
    const auto key = std::find_if(keys.begin(), keys.end(), [logicalIndex](const auto& k) {
        return k.column == logicalIndex;
    });
    // A sorted column's caption gives way to its mark.
    const QRect textRect = key == keys.end() ? rect : rect.adjusted(0, 0, -kMarkWidth, 0);
    HtmlCell(m_model.headerData(logicalIndex, Qt::Horizontal).toString(), font(), textRect.width())
        .Paint(painter, textRect, palette().color(QPalette::ButtonText));
    if (key != keys.end())
        PaintSortMark(painter, rect, key->ascending, static_cast<int>(key - keys.begin()) + 1);
    painter->restore();
}

void SortHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit RightPressed();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void SortHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit RightReleased(event->globalPosition().toPoint());
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace ks
