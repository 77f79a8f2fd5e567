#include <iostream>

#include "cli/commands.h"
#include "search/match.h"
#include "search/result_extraction.h"
#include "search/saved_page.h"

namespace ks {
namespace {

// The item's text without its separator and markup, blanks folded, cut to `width`.
std::string Excerpt(const std::string& item, size_t width = 100) {
    const std::string_view separator = kItemSeparator;
    std::string text;
    bool inTag = false;
    for (size_t i = item.rfind(separator, 0) == 0 ? separator.size() : 0; i < item.size(); ++i) {
        const char c = item[i];
        if (c == '<') inTag = true;
        if (!inTag && !(c == ' ' && (text.empty() || text.back() == ' ')) && c != '\0') text += c;
        if (c == '>') {
            inTag = false;
            if (!text.empty() && text.back() != ' ') text += ' ';
        }
        if (text.size() >= width) break;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

int CutCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly(
        {"settings", "catalogue", "engine", "page", "page-number", "rank-start", "site", "strict"});
    if (!options.Has("engine")) throw UsageError{"cut needs --engine"};
    if (!options.Has("page")) throw UsageError{"cut needs --page"};

    SearchRun run;
    run.pageNumber = options.IntValue("page-number", 1, 1, 1000000);
    run.nextRank = options.IntValue("rank-start", 1, 1, 1000000000);
    run.inputs.site = options.Value("site");
    run.inputs.anyMatch = !options.Has("strict");

    Catalogue& catalogue = context.OpenCatalogue();
    const std::string engine = options.Value("engine");
    if (!catalogue.Locate(engine)) throw Error("The catalogue has no engine '" + engine + "'");
    catalogue.LoadEngineScript(engine, run.script, run.incPlanBLines, run.startKeyPlanBLines);
    CutSavedPage(run, ReadSavedPage(options.Value("page")));

    if (!options.Has("site")) {
        for (size_t i = 0; i < run.resultItems.size(); ++i)
            std::cout << run.nextRank + static_cast<int32_t>(i) << '\t'
                      << Excerpt(run.resultItems[i]) << '\n';
        return 0;
    }
    const int32_t firstRank = run.nextRank;
    ExamineResultItems(run, [&](const ResultHit& hit) {
        const std::string& item = run.resultItems[static_cast<size_t>(hit.rank - firstRank)];
        std::cout << hit.rank << '\t' << hit.page << '\t' << Excerpt(item) << '\n';
    });
    return 0;
}

}  // namespace ks
