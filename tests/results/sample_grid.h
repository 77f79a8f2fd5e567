#pragma once

#include "results/result_grid.h"

namespace ks::test {

// The grid of golden/three_results.ks: three results (a term with a comma, a site typed
// with a capital scheme, one typed with https) and a widened Date column.
ResultGrid ThreeResultGrid();

// A hit as the run reports it, for rows of any date.
ResultRow SampleRow(const std::string& date, int rank, int page, const std::string& site,
                    const std::string& term, const std::string& engine);

}  // namespace ks::test
