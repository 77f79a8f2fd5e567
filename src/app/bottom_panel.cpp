/*
 * Draws a 41-pixel bar: a white, word-wrapped hint banner over a banded blue gradient on the left,
 * and three buttons in a fixed-width black strip on the right. ShowHint replaces the banner text,
 * falling back to the default hint on empty input, and BannerText reads it back. paintEvent paints
 * the strip's black area from kStripWidth, so that constant must match the width given to the
 * strip widget.
 */
#include "app/bottom_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ks {
namespace {

// Used both for the strip widget's width and for the black area paintEvent draws behind it.
constexpr int kStripWidth = 137;
constexpr int kGradientSteps = 250;

// Tab focus only, so clicking one of these buttons does not take focus from the field being
// edited.
QPushButton* StripButton(const QString& caption, const QString& hint, int width, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setStatusTip(hint);
    button->setFixedSize(width, 25);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

const QString BottomPanel::kDefaultHint =
    "Use Kestrel Scout to quickly locate Search Term, URL and Search Engine ranking "
    "combinations.  Kestrel Scout is designed to search these combinations one at a time.";

BottomPanel::BottomPanel(QWidget* parent) : QWidget(parent) {
    setFixedHeight(41);
    m_banner = new QLabel(kDefaultHint, this);
    m_banner->setObjectName("hintBanner");
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setWordWrap(true);
    QPalette bannerPalette = m_banner->palette();
    bannerPalette.setColor(QPalette::WindowText, Qt::white);
    m_banner->setPalette(bannerPalette);

    auto* strip = new QWidget(this);
    strip->setFixedWidth(kStripWidth);
    m_close = StripButton("Close", "Close", 57, strip);
    m_close->setObjectName("closeButton");
    m_help = StripButton("?", "Flash Demo page.", 30, strip);
    m_help->setObjectName("helpButton");
    m_demo = StripButton("D", "Help", 30, strip);
    m_demo->setObjectName("demoButton");
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 8, 6, 8);
    stripLayout->setSpacing(4);
    stripLayout->addWidget(m_close);
    stripLayout->addWidget(m_help);
    stripLayout->addWidget(m_demo);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_banner, 1);
    layout->addWidget(strip);
}

// An empty hint restores the default. Otherwise only the text after the first '|' is shown, so
// "Close|Close the window" shows "Close the window"; a hint with no bar is shown whole.
void BottomPanel::ShowHint(const QString& hint) {
    if (hint.isEmpty()) {
        m_banner->setText(kDefaultHint);
        return;
    }
    const qsizetype bar = hint.indexOf('|');
    m_banner->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

QString BottomPanel::BannerText() const { return m_banner->text(); }

// The strip is filled black first, then the banner area to its left, from x 0 to width - 137, is
// painted in 250 bands.
void BottomPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int width = this->width() - kStripWidth;
    painter.fillRect(QRect(width, 0, kStripWidth, height()), Qt::black);
    const QColor from(0x10, 0x2a, 0x55), to(0x4a, 0x7d, 0xc9);
    // Drawn as bands, the way the banner always looked, rather than a smooth gradient.
    for (int step = 0; step < kGradientSteps; ++step) {
        // Integer bounds spread the remainder across the bands. With a 1000-pixel panel, width is
        // 863; band 0 covers 0 to 3 and band 1 covers 3 to 6, so the bands meet with no gaps.
        const int left = width * step / kGradientSteps;
        const int right = width * (step + 1) / kGradientSteps;
        // t runs from 0 to 1 inclusive, because the divisor is steps minus one, so the last band
        // is exactly the end colour.
        const double t = double(step) / (kGradientSteps - 1);
        painter.fillRect(QRect(left, 0, right - left, height()),
                         QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                                          from.greenF() + (to.greenF() - from.greenF()) * t,
                                          from.blueF() + (to.blueF() - from.blueF()) * t));
    }
}

}  // namespace ks
