#pragma once

#include <ostream>
#include <string>

#include "results/result_grid.h"
#include "search/search_run.h"

namespace ks {

// Writes hits as they are found, one row each (rank, page, engine, request URL, date), in
// "tsv", "csv" (both with a heading row) or "json" (an array of objects, closed by Finish);
// "ks" collects the rows of a results grid, dated in the short date format, and writes the
// results file at Finish.
class HitWriter {
public:
    // Throws UsageError for an unknown format.
    HitWriter(std::ostream& out, const std::string& format);
    void Write(const ResultHit& hit, const std::string& date);
    void Finish();

private:
    std::ostream& m_out;
    std::string m_format;
    bool m_first = true;
    ResultGrid m_grid;
    std::string m_shortDate;
};

}  // namespace ks
