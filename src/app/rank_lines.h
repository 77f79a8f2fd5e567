#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "tracking/tracking_records.h"

namespace ks {

// A check that was not read, where the chart marks it: at the time of the check, level
// with the read check before it (or after it), with the outcome and reason as its tip.
struct RankGap {
    QPointF at;
    QString tip;
};

// One line of the rank chart: an item's read checks as points (x: milliseconds since the
// epoch, y: rank; not found at NotFoundLevel), split into segments wherever a check was
// not read, so that no line ever joins across a check that did not give a rank.
struct RankLine {
    QString name;
    std::vector<std::vector<QPointF>> segments;
    std::vector<QPointF> notFound;
    std::vector<RankGap> gaps;
};

// Where not-found checks are drawn: below the depth line.
double NotFoundLevel(int depth);

// `checks` in time order, as TrackingDb::History gives them.
RankLine BuildRankLine(const QString& name, const std::vector<CheckRecord>& checks, int depth);

}  // namespace ks
