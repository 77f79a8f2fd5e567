#pragma once

#include <QChartView>
#include <vector>

#include "app/rank_lines.h"

namespace ks {

// Rank over time for the selected items: rank 1 at the top, one colour per line, a dashed
// line at the deepest depth, not-found checks below it, and checks that were not read as
// marks in the gaps (their reason as the tip).
class RankChart : public QChartView {
    Q_OBJECT
public:
    explicit RankChart(QWidget* parent = nullptr);

    // Replaces what the chart shows. `fromMs` and `toMs` bound the time axis (fromMs 0:
    // from the first point).
    void SetLines(const std::vector<RankLine>& lines, int depth, double fromMs, double toMs);

private:
    void ShowGapTip(const RankLine& line, const QPointF& point);
    // Colours that read on the palette's base, one per line.
    QColor LineColor(int index) const;

    std::vector<RankLine> m_lines;
};

}  // namespace ks
