/*
 * Paints a cell's SparkPoint list, read from the model's SparkRole, as a line whose points are
 * spread evenly across the width in list order. The vertical scale runs from rank 1 at the top to
 * a bottom rank derived from the worst found rank. Colours come from the palette and switch to
 * highlighted text on selected rows.
 */
#include "app/sparkline_delegate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/history_table_model.h"

namespace ks {

void SparklineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // An empty index paints only the background and selection, with no text.
    QStyledItemDelegate::paint(painter, option, QModelIndex());  // background and selection
    const auto points = index.data(HistoryTableModel::SparkRole).value<std::vector<SparkPoint>>();
    if (points.empty()) return;
    // Only found checks set the scale; starting at 1 keeps a list without any found check
    // drawable.
    int32_t worst = 1;
    for (const SparkPoint& point : points)
        if (point.outcome == Outcome::Found) worst = std::max(worst, point.rank);
    const int pad = std::max(2, option.fontMetrics.height() / 6);
    const QRectF area = QRectF(option.rect).adjusted(pad, pad, -pad, -pad);
    // A single point sits at the left edge.
    const double step = points.size() > 1 ? area.width() / double(points.size() - 1) : 0;
    // Not found sits a little below the worst rank seen, so it reads as "off the chart".
    const double bottomRank = worst + std::max(1.0, worst * 0.15);
    const auto y = [&](double rank) {
        // Rank 1 maps to the top and bottomRank to the bottom. For example, with bottomRank 23,
        // rank 12 sits 11/22 of the way down.
        return area.top() + (rank - 1) / std::max(1.0, bottomRank - 1) * area.height();
    };

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor line = palette.color(selected ? QPalette::HighlightedText : QPalette::Link);
    const QColor muted =
        palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    bool open = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = area.left() + step * double(i);
        const SparkPoint& point = points[i];
        if (!IsRead(point.outcome)) {
            painter->setPen(QPen(muted, 1));
            // The tick rises pad pixels from the bottom edge.
            painter->drawLine(QPointF(x, area.bottom() - pad), QPointF(x, area.bottom()));
            open = false;  // never joined across a check that was not read
            continue;
        }
        // A read check that was not found is drawn at bottomRank, the bottom edge.
        const QPointF at(x, y(point.outcome == Outcome::Found ? point.rank : bottomRank));
        if (open) {
            path.lineTo(at);
        } else {
            // A new subpath starts after a gap, so a lone read point between unread ones draws no
            // line at all.
            path.moveTo(at);
        }
        open = true;
    }
    painter->setPen(QPen(line, 1.5));
    painter->drawPath(path);
    painter->restore();
}

QSize SparklineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int height = option.fontMetrics.height();
    // Six line heights wide, and one line height plus 4 high.
    return {height * 6, height + 4};
}

}  // namespace ks
