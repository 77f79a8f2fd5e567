/*
 * Implements engine learn and engine test. learn reads each --page with the --expect values that
 * follow it. It takes the request fields from a catalogue engine (--from) or from an empty record,
 * and lets LearnCut derive a cutting script. It writes a comment header, the engine text and the
 * page signs, plus a listing of how the learned script cuts each page. test parses an engine file
 * and its page signs into a run, then lists a saved page cut by it through ListCutPage.
 */
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/cut_listing.h"
#include "platform/durable_write.h"
#include "scripts/catalogue_text.h"
#include "search/saved_page.h"
#include "search/script_learning.h"

namespace ks {
namespace {

// The pages in the order given, each with the --expect options that follow it.
std::vector<LearningPage> PagesWithExpectations(const CliOptions& options) {
    std::vector<LearningPage> pages;
    // Options are walked in command-line order, which ties each --expect to the latest --page:
    // "--page a --expect x --page b --expect y" gives a:{x} and b:{y}.
    for (const auto& [name, value] : options.InOrder()) {
        if (name == "page") {
            pages.push_back({value, ReadSavedPage(value), {}});
        } else if (name == "expect") {
            // An --expect before the first --page has no page to belong to.
            if (pages.empty()) throw UsageError{"--expect " + value + " comes before any --page"};
            pages.back().expected.push_back(value);
        }
    }
    return pages;
}

// The record whose request fields the learned script keeps: the catalogue engine's, or an
// empty one named after the output file.
EngineRecord BaseRecord(const CliOptions& options, CliContext& context, PageSigns& signs) {
    if (options.Has("from")) {
        Catalogue& catalogue = context.OpenCatalogue();
        const std::string engine = options.Value("from");
        if (!catalogue.Locate(engine)) throw Error("The catalogue has no engine '" + engine + "'");
        // The page signs are filled only from a catalogue engine; without --from they stay as the
        // caller passed them in.
        signs = catalogue.LoadPageSigns(engine);
        return catalogue.CurrentRecord();
    }
    EngineRecord record;
    // Without --from the script is named after the output file's stem, e.g. "out/news.engine"
    // gives "news".
    record.script.Name = options.Has("output")
                             ? std::filesystem::path(options.Value("output")).stem().string()
                             : "Learned engine";
    return record;
}

std::string LearnedFromComment(const std::vector<LearningPage>& pages, const CliOptions& options) {
    // Every line of the header starts with "#".
    std::string comment = "# Learned by kestrel-scout-cli engine learn";
    if (options.Has("from")) comment += ", with the request of '" + options.Value("from") + "'";
    comment += ", from:\n";
    for (const LearningPage& page : pages) {
        comment += "#   " + std::filesystem::path(page.name).filename().string() + ":";
        // Each page's expected texts are numbered from 1, e.g. "#   a.html: 1. x 2. y".
        for (size_t i = 0; i < page.expected.size(); ++i)
            comment += " " + std::to_string(i + 1) + ". " + page.expected[i];
        comment += "\n";
    }
    return comment;
}

// Every page as the learned script cuts it, rank and excerpt.
void ListItems(std::ostream& out, const std::vector<LearningPage>& pages,
               const EngineRecord& record) {
    for (const LearningPage& page : pages) {
        // Each page gets a fresh run from the record, so state from one cut does not carry into
        // the next page.
        SearchRun run = SavedPageRun(record);
        CutSavedPage(run, page.bytes);
        out << page.name << ": " << run.resultItems.size() << " items\n";
        for (size_t i = 0; i < run.resultItems.size(); ++i)
            out << i + 1 << '\t' << ItemExcerpt(run.resultItems[i]) << '\n';
    }
}

}  // namespace

int EngineLearnCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings", "catalogue", "page", "expect", "from", "output"});
    if (!options.Has("page")) throw UsageError{"engine learn needs --page"};
    const std::vector<LearningPage> pages = PagesWithExpectations(options);
    PageSigns signs;
    EngineRecord base = BaseRecord(options, context, signs);
    EngineRecord learned;
    try {
        learned = LearnCut(pages, std::move(base));
    } catch (const LearningError& e) {
        std::cerr << "kestrel-scout-cli: " << e.what() << "; nothing written\n";
        return 1;
    }
    const std::string text =
        LearnedFromComment(pages, options) + FormatEngineText(learned) + FormatPageSigns(signs);
    if (options.Has("output")) {
        // With --output, the listing goes to stdout and the engine text to the file. Without it,
        // the listing moves to stderr so that stdout carries only the engine text.
        ListItems(std::cout, pages, learned);
        WriteFileAtomically(options.Value("output"), text);
    } else {
        ListItems(std::cerr, pages, learned);
        std::cout << text;
    }
    return 0;
}

int EngineTestCommand(const CliOptions& options, CliContext& /*context*/) {
    std::vector<std::string> known = {"settings", "catalogue", "file"};
    known.insert(known.end(), kCutListingOptions.begin(), kCutListingOptions.end());
    options.AllowOnly(known);
    if (!options.Has("file")) throw UsageError{"engine test needs --file"};
    CheckCutListingOptions(options, "engine test");

    const std::string file = options.Value("file");
    // Read in binary so the engine text reaches the parser byte for byte.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("Cannot read the engine file '" + file + "'");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    PageSigns signs;
    SearchRun run = SavedPageRun(ParseEngineText(text, file, &signs));
    // The parsed page signs are attached to the run after SavedPageRun builds it from the parsed
    // engine.
    run.signs = std::move(signs);
    return ListCutPage(options, std::move(run));
}

}  // namespace ks
