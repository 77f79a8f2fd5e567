#pragma once

#include <array>
#include <string>

#include "search/search_run.h"

namespace ks {

// One row of the results grid: six cells of text, the last three HTML anchors.
struct ResultRow {
    enum Column { Date, Rank, Page, Url, SearchTerm, SearchEngine, ColumnCount };
    std::array<std::string, ColumnCount> cells;

    bool operator==(const ResultRow&) const = default;
};

// The row for a hit recorded on `date`. The site's anchor gets "http://" in front unless
// the site, lower-cased, holds "http://" already; the term and engine cells start with the
// plain text inside an HTML comment, so that they sort by it.
ResultRow MakeResultRow(const ResultHit& hit, const std::string& date);

// Today's date in the system's short date format.
std::string TodayShortDate();

}  // namespace ks

namespace ks {
// Today's date as YYYY-MM-DD, for machine-read output.
std::string TodayIsoDate();
}  // namespace ks
