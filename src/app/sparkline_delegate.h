#pragma once

#include <QStyledItemDelegate>

namespace ks {

// Draws a row's latest checks as a small line of ranks, rank 1 at the top. A check that
// was not read is a short tick on the baseline and breaks the line; a not-found check sits
// at the bottom edge.
class SparklineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ks
