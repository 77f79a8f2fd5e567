/*
 * Cuts a saved results page with the script already in a SearchRun and lists what the cut yields.
 * ListCutPage sets the run's page number, first rank, site and match mode from the options, then
 * cuts the page. It lists either every item or, with --site, only the items that
 * ExamineResultItems reports as hits. Each entry shows an excerpt of the item as it is written in
 * the page. Any --format other than json prints plain text, so CheckCutListingOptions has to
 * reject other values first.
 */
#include "cli/cut_listing.h"

#include <iostream>
#include <sstream>

#include "cli/cli_text.h"
#include "platform/text_escapes.h"
#include "search/match.h"
#include "search/page_chain.h"
#include "search/saved_page.h"

namespace ks {
namespace {

// One listed item: its rank, the page when it is a hit, and its excerpt.
struct ListedItem {
    int32_t rank = 0;
    int32_t page = 0;  // 0: not a hit, no page shown
    std::string text;
};

void WritePlain(const std::vector<ListedItem>& items, const PageVerdict& verdict) {
    for (const ListedItem& item : items) {
        std::cout << item.rank << '\t';
        // A plain row is rank, tab, excerpt, and a hit also has its page between them, e.g.
        // "12\t2\t…".
        if (item.page) std::cout << item.page << '\t';
        std::cout << item.text << '\n';
    }
    // The verdict goes to stderr, so stdout holds only the rows; the reason is made TerminalSafe
    // first.
    std::cerr << "verdict: " << VerdictName(verdict.verdict)
              << (verdict.reason.empty() ? "" : " (" + TerminalSafe(verdict.reason) + ")") << '\n';
}

void WriteJson(const std::vector<ListedItem>& items, const PageVerdict& verdict) {
    std::ostringstream out;
    out << "{\"items\": [";
    for (size_t i = 0; i < items.size(); ++i) {
        out << (i ? ",\n  " : "\n  ") << "{\"rank\": " << items[i].rank;
        if (items[i].page) out << ", \"page\": " << items[i].page;
        out << ", \"text\": " << JsonQuoted(items[i].text) << "}";
    }
    // The closing newline is added only after at least one item, so an empty list comes out as
    // "[]".
    out << (items.empty() ? "" : "\n")
        << "],\n\"verdict\": " << JsonQuoted(VerdictName(verdict.verdict))
        << ", \"reason\": " << JsonQuoted(verdict.reason) << "}\n";
    std::cout << out.str();
}

}  // namespace

const std::vector<std::string> kCutListingOptions = {"page", "page-number", "rank-start",
                                                     "site", "strict",      "format"};

void CheckCutListingOptions(const CliOptions& options, const std::string& command) {
    if (!options.Has("page")) throw UsageError{command + " needs --page"};
    const std::string format = options.Value("format", "plain");
    if (format != "plain" && format != "json")
        throw UsageError{"--format takes plain or json, not '" + format + "'"};
}

int ListCutPage(const CliOptions& options, SearchRun run) {
    // --page-number defaults to 1 and must lie in 1..1000000; --rank-start defaults to 1 and must
    // lie in 1..1000000000.
    run.pageNumber = options.IntValue("page-number", 1, 1, 1000000);
    run.nextRank = options.IntValue("rank-start", 1, 1, 1000000000);
    run.inputs.site = options.Value("site");
    // Any Match is the default; --strict turns it off.
    run.inputs.anyMatch = !options.Has("strict");
    const std::string bytes = ReadSavedPage(options.Value("page"));
    // ItemsAsWritten is given this copy of the run as it was before the cut, together with the
    // page bytes and the items the cut produced.
    const SearchRun before = run;
    const PageVerdict verdict = CutSavedPage(run, bytes);
    const std::vector<std::string> shown = ItemsAsWritten(before, bytes, run.resultItems);

    std::vector<ListedItem> items;
    // The first rank is read from run.nextRank as it stands after the cut.
    const int32_t firstRank = run.nextRank;
    if (!options.Has("site")) {
        // Without --site every item is listed, with ranks counting up by one from firstRank.
        for (size_t i = 0; i < shown.size(); ++i)
            items.push_back({firstRank + static_cast<int32_t>(i), 0, ItemExcerpt(shown[i])});
    } else {
        ExamineResultItems(run, [&](const ResultHit& hit) {
            // A hit's excerpt is found by its offset from firstRank: a hit ranked firstRank + 2
            // shows the third item as written.
            items.push_back({hit.rank, hit.page,
                             ItemExcerpt(shown[static_cast<size_t>(hit.rank - firstRank)])});
        });
    }
    if (options.Value("format", "plain") == "json") {
        WriteJson(items, verdict);
    } else {
        WritePlain(items, verdict);
    }
    return 0;
}

}  // namespace ks
