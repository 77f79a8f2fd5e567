#pragma once

#include <QStyledItemDelegate>

namespace ks {

// Draws each results cell as rendered HTML over the row's band or selection colour.
class HtmlCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The anchor target under `point` in the cell `index` drawn into `rect`.
    QString AnchorAt(const QModelIndex& index, const QRect& rect, const QFont& font,
                     const QPoint& point) const;
};

}  // namespace ks
