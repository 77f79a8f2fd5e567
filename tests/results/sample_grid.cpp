/*
 * Builds result-grid fixtures. SampleRow fills a ResultHit the way a search run would and passes
 * it with the date to MakeResultRow. ThreeResultGrid adds three such rows and sets the width of
 * column 0.
 */
#include "sample_grid.h"

namespace ks::test {

ResultRow SampleRow(const std::string& date, int rank, int page, const std::string& site,
                    const std::string& term, const std::string& engine) {
    ResultHit hit;
    hit.rank = rank;
    hit.page = page;
    hit.site = site;
    hit.term = term;
    hit.engineName = engine;
    // Any engine name other than exactly "Engine" gets the other home page.
    const bool other = engine != "Engine";
    hit.engineHomePage = other ? "http://other.test/" : "http://engine.test/";
    std::string query = term;
    // Blanks in the term become '+', so "bird, prey" is requested as q=bird,+prey.
    for (char& c : query)
        if (c == ' ') c = '+';
    // Every page after the first carries &start=10, so the page-2 row has a different request
    // address.
    hit.requestUrl = "http://engine.test/?q=" + query + (page > 1 ? "&start=10" : "");
    return MakeResultRow(hit, date);
}

ResultGrid ThreeResultGrid() {
    ResultGrid grid;
    grid.AddResultRow(SampleRow("3/4/24", 3, 1, "kestrel.example", "bird, prey", "Engine"));
    grid.AddResultRow(
        SampleRow("3/4/24", 12, 2, "HTTP://Kestrel.Example", "falcon", "Other Engine"));
    grid.AddResultRow(SampleRow("4/4/24", 7, 1, "https://kestrel.example", "hawk", "Engine"));
    grid.SetColumnWidth(0, 70);
    return grid;
}

}  // namespace ks::test
