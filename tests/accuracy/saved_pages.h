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
    std::string file;  // the saved page
    long long timestamp = 0;
    std::vector<std::pair<int, std::string>> annotated;  // (rank, host) in rank order
    std::set<std::pair<int, std::string>> expected;      // the same pairs, for look-up
    std::set<int> unscorableRanks;  // annotated results that name no host to search for
    struct Annotated {
        int rank = 0;
        std::string url;
        std::string unscorable;  // why it cannot be scored; empty when it can
    };
    std::vector<Annotated> results;  // every annotated result, in rank order, with its link
};

// Every annotated page of both folders, in name order per folder; throws when an
// annotation cannot be read.
std::vector<SavedPage> LoadSavedPages();
// The annotated pages of one folder.
std::vector<SavedPage> LoadSavedPages(const std::string& folder);

// The era whose script was written for the page, or null.
const Era* EraOf(const std::vector<Era>& eras, const SavedPage& page);

// A page cut with one engine's script, and what a search for each expected host found.
// Exact rank: (rank, host) pairs expected, recorded and both. Order: the sites in the order
// annotated and in the order of the items that show them (an item showing several counts
// each, in the order they stand in it; an item showing none is no result and counts as an
// entry of its own; items at ranks annotated with no host are left out), a site repeated
// next to itself counted once (a result's sitelinks), and the number of entries both list
// in the same order (their longest common subsequence).
struct PageCut {
    PageVerdict verdict;
    int items = 0;  // items that begin at a result marker
    int expected = 0;
    int recorded = 0;
    int correct = 0;
    int orderAnnotated = 0;
    int orderFound = 0;
    int orderMatched = 0;
    std::vector<std::pair<int, std::string>> missed;     // expected, not recorded
    std::vector<std::pair<int, std::string>> misplaced;  // recorded, not expected
    std::vector<int> unnamed;  // ranks of the items that show no annotated site
};

// Cuts the page as the cut command does (the query as the search term), searches it for
// every expected host with Any Match and counts the hits at their expected ranks and the
// sites found in annotated order. As in a run, a page judged blocked or changed in layout
// is not searched and finds nothing. With
// `markersGone` the script's result markers are replaced by one no page holds, as when the
// engine's layout has moved on.
PageCut CutSavedRealPage(Catalogue& catalogue, const std::string& engineName, const SavedPage& page,
                         bool markersGone = false);
// The same with a script that is not in a catalogue.
PageCut CutSavedRealPage(const EngineRecord& record, const PageSigns& signs, const SavedPage& page);

// The page's figures and what the cut missed, a few lines for a reader tuning a script.
void PrintPageCut(const SavedPage& page, const PageCut& cut);

// Recall and precision summed over pages, by exact rank and by order.
struct Score {
    int pages = 0;
    int expected = 0;
    int recorded = 0;
    int correct = 0;
    int orderAnnotated = 0;
    int orderFound = 0;
    int orderMatched = 0;
    double Recall() const { return Share(correct, expected); }
    double Precision() const { return Share(correct, recorded); }
    double OrderRecall() const { return Share(orderMatched, orderAnnotated); }
    double OrderPrecision() const { return Share(orderMatched, orderFound); }
    void Add(const PageCut& cut) {
        ++pages;
        expected += cut.expected;
        recorded += cut.recorded;
        correct += cut.correct;
        orderAnnotated += cut.orderAnnotated;
        orderFound += cut.orderFound;
        orderMatched += cut.orderMatched;
    }
    static double Share(int part, int whole) { return whole ? double(part) / whole : 1.0; }
};

// The saved pages' folders, the test catalogue built from tests/accuracy/engines, and the
// shipped catalogue.
extern const std::string kSerpDir;
extern const std::string kSogou360Dir;
extern const std::string kAccuracyCatalogue;
extern const std::string kShippedCatalogue;

}  // namespace ks::test
