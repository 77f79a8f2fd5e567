/*
 * Draws rank lines on a Qt chart. SetLines stores the lines and clears every series and axis. It
 * then builds a date-time x axis and a reversed rank y axis, and adds a dashed depth line. For
 * each RankLine it adds one line series per segment, plus scatter series for the not-found and
 * unread checks. Legend markers stay only on each line's first segment and on the depth line.
 * Hovering an unread mark finds the stored line by its index and shows the tip of the gap nearest
 * in time.
 */
#include "app/rank_chart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTextDocument>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <set>

namespace ks {
namespace {

// The number of milliseconds in a day, the unit of the x axis.
constexpr double kDayMs = 24.0 * 3600 * 1000;

void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

}  // namespace

RankChart::RankChart(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(0, 0, 0, 0));
}

// For example, index 0 gives hue 210, index 1 gives 347 and index 2 gives 485.016 mod 360, which
// is 125.
QColor RankChart::LineColor(int index) const {
    // Hues spread by the golden angle; lightness set against the base, so a dark theme
    // gets light lines.
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    const int hue = int(std::fmod(210.0 + index * 137.508, 360.0));
    return QColor::fromHsl(hue, 170, dark ? 170 : 95);
}

void RankChart::SetLines(const std::vector<RankLine>& lines, int depth, double fromMs,
                         double toMs) {
    m_lines = lines;
    QChart& chart = *this->chart();
    // removeAllSeries deletes the series, but removeAxis only hands back ownership, so each axis
    // is deleted here.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    const QPalette& colours = palette();
    chart.setBackgroundBrush(colours.brush(QPalette::Base));
    chart.setTitleBrush(colours.brush(QPalette::Text));
    chart.legend()->setLabelColor(colours.color(QPalette::Text));

    // The axis starts at the earliest segment front or first gap, beginning from toMs; this takes
    // each list as being in time order.
    double first = toMs;
    for (const RankLine& line : lines)
        for (const auto& segment : line.segments)
            if (!segment.empty()) first = std::min(first, segment.front().x());
    for (const RankLine& line : lines)
        if (!line.gaps.empty()) first = std::min(first, line.gaps.front().at.x());
    // A positive fromMs overrides the data's start. If the start is not before toMs (no points, or
    // all of them at toMs), one day before toMs is used so that the axis has width.
    if (fromMs > 0) first = fromMs;
    if (first >= toMs) first = toMs - kDayMs;

    auto* x = new QDateTimeAxis;
    // A span over three days shows dates only, and a shorter span adds the time.
    x->setFormat(toMs - first > 3 * kDayMs ? "MMM d" : "MMM d hh:mm");
    x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first)),
                QDateTime::fromMSecsSinceEpoch(qint64(toMs)));
    auto* y = new QValueAxis;
    y->setReverse(true);  // rank 1 at the top
    y->setLabelFormat("%d");
    // For example, at depth 50 NotFoundLevel is 50 + max(2, 4) = 54, so the axis runs from 0.5 to
    // 55, which leaves room above rank 1 and below the not-found marks.
    y->setRange(0.5, NotFoundLevel(depth) + 1);
    // Round ranks on the axis: 5, 10, 15 ... for a shallow depth, 10, 20 ... or more deeper.
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    // For example, depth 100 gives ticks every 25, anchored at 0.
    y->setTickInterval(depth <= 25 ? 5 : depth <= 60 ? 10 : depth <= 150 ? 25 : 100);
    y->setTitleText("Rank");
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLabelsColor(colours.color(QPalette::Text));
        axis->setTitleBrush(colours.brush(QPalette::Text));
        axis->setGridLineColor(colours.color(QPalette::Midlight));
        axis->setLinePenColor(colours.color(QPalette::Mid));
    }
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);

    auto* depthLine = new QLineSeries;
    depthLine->setName(QString("Depth %1").arg(depth));
    // The depth line spans the whole time axis, at y equal to depth.
    depthLine->append(first, depth);
    depthLine->append(toMs, depth);
    depthLine->setPen(QPen(colours.color(QPalette::PlaceholderText), 1, Qt::DashLine));
    Attach(chart, depthLine, x, y);
    // The legend names each line once: its first segment, and the depth line.
    std::set<const QAbstractSeries*> named = {depthLine};

    const QColor muted = colours.color(QPalette::PlaceholderText);
    for (size_t l = 0; l < m_lines.size(); ++l) {
        const RankLine& line = m_lines[l];
        const QColor colour = LineColor(int(l));
        for (const auto& segment : line.segments) {
            auto* series = new QLineSeries;
            series->setName(line.name);
            series->setPen(QPen(colour, 2));
            // A segment of one point draws no line, so its point is shown as a marker.
            series->setPointsVisible(segment.size() == 1);
            series->append(QList<QPointF>(segment.begin(), segment.end()));
            Attach(chart, series, x, y);
            // Segments are compared by address so that only the first one is named in the legend.
            if (&segment == &line.segments.front()) named.insert(series);
        }
        if (!line.notFound.empty()) {
            auto* notFound = new QScatterSeries;
            notFound->setName(line.name + " not found");
            notFound->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            notFound->setMarkerSize(7);
            notFound->setColor(colour);
            notFound->setBorderColor(colour);
            notFound->append(QList<QPointF>(line.notFound.begin(), line.notFound.end()));
            Attach(chart, notFound, x, y);
        }
        if (!line.gaps.empty()) {
            auto* gaps = new QScatterSeries;
            gaps->setName(line.name + " not read");
            gaps->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
            gaps->setMarkerSize(9);
            // The base colour with a muted border makes the unread marks look hollow.
            gaps->setColor(colours.color(QPalette::Base));
            gaps->setBorderColor(muted);
            for (const RankGap& gap : line.gaps) gaps->append(gap.at);
            Attach(chart, gaps, x, y);
            // The lambda captures the index, not the line, and checks it against m_lines, because
            // it reads the line only when the mark is hovered.
            connect(gaps, &QScatterSeries::hovered, this, [this, l](const QPointF& point, bool on) {
                if (on && l < m_lines.size()) ShowGapTip(m_lines[l], point);
                if (!on) QToolTip::hideText();
            });
        }
    }
    // Only the series in named keep a legend marker, so later segments and the not-found and
    // not-read series get none.
    for (QLegendMarker* marker : chart.legend()->markers())
        marker->setVisible(named.count(marker->series()) > 0);
}

void RankChart::ShowGapTip(const RankLine& line, const QPointF& point) {
    const RankGap* nearest = nullptr;
    // This is a linear scan for the gap nearest in time to the hovered point; on a tie the earlier
    // gap is kept.
    for (const RankGap& gap : line.gaps)
        if (!nearest || std::abs(gap.at.x() - point.x()) < std::abs(nearest->at.x() - point.x()))
            nearest = &gap;
    if (!nearest) return;
    const QString when =
        QDateTime::fromMSecsSinceEpoch(qint64(nearest->at.x())).toString("yyyy-MM-dd hh:mm");
    // The reason may quote a page or a server; as plain text it can never act as markup.
    QToolTip::showText(QCursor::pos(),
                       Qt::convertFromPlainText(line.name + "\n" + when + ": " + nearest->tip,
                                                Qt::WhiteSpaceNormal),
                       this);
}

}  // namespace ks
