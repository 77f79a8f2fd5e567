#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "results/result_grid.h"
#include "search/search_run.h"

namespace ks {

// How an engine's turn went: "ok", "no-results" (a page said nothing was found),
// "blocked", "layout-changed", "suspended", "failed", "script-fault" or "stopped" (the
// run was stopped before the engine ran its course); with the page and the reason when it
// is not ok.
struct EngineStatus {
    std::string engine;
    std::string status = "ok";
    int32_t page = 0;
    std::string reason;
};

// Writes hits as they are found, one row each (rank, page, engine, request URL, date), in
// "tsv" (fields TerminalSafe), "csv" (CsvField; both with a heading row) or "json": an object whose
// "hits" array of objects is closed by Finish, which adds the "engines" array of their statuses;
// "ks" collects the rows of a results grid, dated in the short date format, and writes the results
// file at Finish.
class HitWriter {
public:
    // Throws UsageError for an unknown format.
    HitWriter(std::ostream& out, const std::string& format);
    void Write(const ResultHit& hit, const std::string& date);
    void Finish(const std::vector<EngineStatus>& engines);

private:
    std::ostream& m_out;
    std::string m_format;
    bool m_first = true;
    ResultGrid m_grid;
    std::string m_shortDate;
};

}  // namespace ks
