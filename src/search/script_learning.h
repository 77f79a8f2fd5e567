#pragma once

#include <string>
#include <vector>

#include "platform/errors.h"
#include "scripts/engine_script.h"

namespace ks {

// A saved result page and the addresses of its first results, rank 1 on, two or more.
struct LearningPage {
    std::string name;
    std::string bytes;
    std::vector<std::string> expected;
};

// No marker set cuts the pages so that each expected result lands at its rank.
class LearningError : public Error {
public:
    using Error::Error;
};

// `base` with its cut learned from the pages: the result marker (one, or one template line
// per page layout), and the truncation pair that drops the page head in front of the
// results. The chain's own cut puts every expected result of every page at its rank;
// request fields and the next-page keys stay as they are. Among the marker sets that do,
// the one chosen places the most results where a search for their host finds them, then
// needs no truncation, then makes the fewest items, then is the shortest. Deterministic.
// Throws Error when a page does not link one of its expected results, LearningError when
// no marker set fits.
EngineRecord LearnCut(const std::vector<LearningPage>& pages, EngineRecord base);

}  // namespace ks
