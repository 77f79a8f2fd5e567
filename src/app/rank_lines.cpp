/*
 * Turns an item's time-ordered checks into chart data. Read checks become points, and each unread
 * check becomes a gap that ends the current segment and sits level with a neighbouring read check.
 */
#include "app/rank_lines.h"

#include <algorithm>

namespace ks {

// For example, depth 20 gives 20 + max(2, 1.6) = 22, and depth 100 gives 100 + 8 = 108.
double NotFoundLevel(int depth) { return depth + std::max(2.0, depth * 0.08); }

RankLine BuildRankLine(const QString& name, const std::vector<CheckRecord>& checks, int depth) {
    RankLine line;
    line.name = name;
    bool open = false;
    std::vector<size_t> unplaced;  // gaps before the first read check
    for (const CheckRecord& check : checks) {
        // check.time is taken as seconds, since the chart's x is in milliseconds.
        const double x = double(check.time) * 1000.0;
        if (!IsRead(check.outcome)) {
            QString tip = OutcomeName(check.outcome);
            if (!check.reason.empty()) tip += ": " + QString::fromStdString(check.reason);
            // A gap after a read point takes that point's rank; otherwise its y waits in unplaced
            // until the next read check.
            const bool level = !line.segments.empty() && !line.segments.back().empty();
            line.gaps.push_back({QPointF(x, level ? line.segments.back().back().y() : 0), tip});
            if (!level) unplaced.push_back(line.gaps.size() - 1);
            open = false;
            continue;
        }
        const double y = check.outcome == Outcome::Found ? check.rank : NotFoundLevel(depth);
        if (check.outcome == Outcome::NotFound) line.notFound.emplace_back(x, y);
        // Every read check that follows a gap, or comes first, starts a new segment.
        if (!open) line.segments.emplace_back();
        line.segments.back().emplace_back(x, y);
        open = true;
        for (size_t gap : unplaced) line.gaps[gap].at.setY(y);
        unplaced.clear();
    }
    // No read check at all: the marks sit at the top.
    for (size_t gap : unplaced) line.gaps[gap].at.setY(1);
    return line;
}

}  // namespace ks
