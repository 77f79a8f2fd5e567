#include <iostream>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/name_match.h"
#include "platform/text_escapes.h"

namespace ks {
namespace {

// The term asked for when none is given: a plain word every engine has results for.
constexpr const char* kDefaultCheckTerm = "weather";
// How many of the page's items are shown.
constexpr size_t kShownItems = 3;

}  // namespace

int CheckCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "engine", "term"});
    if (!options.Has("engine")) throw UsageError{"check needs --engine"};
    const std::string engine = MatchEngineName(context.OpenCatalogue(), options.Value("engine"));
    const PageCheck check =
        context.Session().CheckEngine(engine, options.Value("term", kDefaultCheckTerm));

    // The request comes from the catalogue's script, the reason may quote the server.
    std::cout << "engine: " << TerminalSafe(engine) << "\n"
              << "request: " << TerminalSafe(check.requestUrl) << "\n"
              << "verdict: " << VerdictName(check.verdict.verdict)
              << (check.verdict.reason.empty() ? ""
                                               : " (" + TerminalSafe(check.verdict.reason) + ")")
              << "\n"
              << "items: " << check.items.size() << "\n";
    for (size_t i = 0; i < check.items.size() && i < kShownItems; ++i)
        std::cout << i + 1 << '\t' << ItemExcerpt(check.items[i]) << "\n";
    return check.verdict.verdict == Verdict::Ok ? 0 : kExitEngineProblems;
}

}  // namespace ks
