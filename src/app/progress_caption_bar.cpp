/*
 * Draws a progress bar with a caption. The setters store the clamped position or the text and ask
 * for a repaint, and paintEvent fills a share of the frame's width with gapped blocks, then draws
 * the border and the centred caption on top.
 */
#include "app/progress_caption_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace ks {

ProgressCaptionBar::ProgressCaptionBar(QWidget* parent) : QWidget(parent) { setFixedHeight(15); }

void ProgressCaptionBar::SetPosition(int position) {
    m_position = std::clamp(position, 0, 100);
    update();
}

void ProgressCaptionBar::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void ProgressCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame is one pixel smaller so that drawRect's pen stays inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().base());
    // For example, a widget 200 pixels wide has a frame width of 199, so at 50 percent 99 pixels
    // are filled.
    const int filled = frame.width() * m_position / 100;
    if (filled > 0) {
        QLinearGradient shade(frame.topLeft(), frame.topRight());
        shade.setColorAt(0, QColor(0xe4, 0xee, 0xff));
        shade.setColorAt(1, QColor(0x5b, 0x8d, 0xe8));
        constexpr int kBlock = 8;
        // Blocks start at x = 1 inside the border and are 7 pixels wide with a 1-pixel gap, one
        // every 8 pixels, and the last block is cut at filled. The gradient spans the whole frame,
        // so each block takes the shade of its place.
        for (int x = 1; x < filled; x += kBlock) {
            const int width = std::min(kBlock - 1, filled - x);
            painter.fillRect(QRect(x, 2, width, frame.height() - 3), shade);
        }
    }
    painter.setPen(palette().mid().color());
    painter.drawRect(frame);
    painter.setPen(palette().text().color());
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

}  // namespace ks
