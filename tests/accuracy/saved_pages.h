// The saved real result pages and the test catalogue's scripts for them: which script
// era a page belongs to, its hand-checked results, and a page cut and scored through the
// same path a saved page takes on the command line (the cut command).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scripts/catalogue.h"
#include "search/page_verdict.h"

namespace ks::test {

struct Era {
    std::string engine;
    long long first = 0, last = 0;
    std::string script;  // file in tests/accuracy/engines
    std::string name;    // the engine name that file gives its record
};

std::vector<Era> ReadEras();

struct SavedPage {
    std::string name;
    std::string engine;
    std::string query;
    long long timestamp = 0;
    std::set<std::pair<int, std::string>> expected;  // (rank, host) of the scorable results
    struct Annotated {
        int rank = 0;
        std::string url;
        std::string unscorable;  // why it cannot be scored; empty when it can
    };
    std::vector<Annotated> annotated;  // every annotated result, in page order
};

// Every annotated page, in name order; throws when an annotation cannot be read.
std::vector<SavedPage> LoadSavedPages();

// The era whose script was written for the page, or null.
const Era* EraOf(const std::vector<Era>& eras, const SavedPage& page);

// A page cut with one engine's script, and what a search for each expected host found.
struct PageCut {
    PageVerdict verdict;
    int items = 0;  // items that begin at a result marker
    int expected = 0;
    int recorded = 0;
    int correct = 0;
};

// Cuts the page as the cut command does (the query as the search term), searches it for
// every expected host with Any Match and counts the hits at their expected ranks. With
// `markersGone` the script's result markers are replaced by one no page holds, as when the
// engine's layout has moved on.
PageCut CutSavedRealPage(Catalogue& catalogue, const std::string& engineName, const SavedPage& page,
                         bool markersGone = false);
// The same with a script that is not in a catalogue.
PageCut CutSavedRealPage(const EngineRecord& record, const PageSigns& signs, const SavedPage& page);

// Recall and precision summed over pages.
struct Score {
    int pages = 0;
    int expected = 0;
    int recorded = 0;
    int correct = 0;
    void Add(const PageCut& cut) {
        ++pages;
        expected += cut.expected;
        recorded += cut.recorded;
        correct += cut.correct;
    }
    double Recall() const { return expected ? double(correct) / expected : 1.0; }
    double Precision() const { return recorded ? double(correct) / recorded : 1.0; }
};

// The saved pages' folder, the test catalogue built from tests/accuracy/engines, and the
// shipped catalogue.
extern const std::string kSerpDir;
extern const std::string kAccuracyCatalogue;
extern const std::string kShippedCatalogue;

}  // namespace ks::test
