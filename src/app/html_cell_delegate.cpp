/*
 * Paints each results cell by filling its band or selection colour, then drawing its text through
 * an HtmlCell built at the cell's width. AnchorAt rebuilds the same layout from the index's text,
 * so a hit test lands where paint drew.
 */
#include "app/html_cell_delegate.h"

#include <QPainter>

#include "app/html_cell.h"

namespace ks {

void HtmlCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    QColor background = palette.color(QPalette::Base);
    if (selected) {
        background = palette.color(QPalette::Highlight);
    } else if (index.row() % 2 == 1) {
        background = palette.color(QPalette::ToolTipBase);
    }
    painter->fillRect(option.rect, background);
    HtmlCell cell(index.data().toString(), option.font, option.rect.width());
    cell.Paint(painter, option.rect,
               palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

QString HtmlCellDelegate::AnchorAt(const QModelIndex& index, const QRect& rect, const QFont& font,
                                   const QPoint& point) const {
    return HtmlCell(index.data().toString(), font, rect.width()).AnchorAt(rect, point);
}

}  // namespace ks
