#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/hit_writer.h"
#include "cli/interrupt.h"
#include "results/result_row.h"
#include "search/run_session.h"

namespace ks {
namespace {

const char* StatusName(EngineProblem::Kind kind) {
    switch (kind) {
        case EngineProblem::Kind::FetchFailed:
            return "failed";
        case EngineProblem::Kind::ScriptFault:
            return "script-fault";
        case EngineProblem::Kind::Blocked:
            return "blocked";
        case EngineProblem::Kind::LayoutChanged:
            return "layout-changed";
        case EngineProblem::Kind::Suspended:
            return "suspended";
    }
    return "failed";
}

// Captions and a progress bar on a terminal; the engines' problems one per line, always.
class ConsoleObserver : public RunObserver {
public:
    explicit ConsoleObserver(HitWriter& writer)
        : m_writer(writer), m_terminal(isatty(STDERR_FILENO)) {}

    void SetCaption(const std::string& caption) override {
        m_caption = caption;
        if (m_terminal) Draw();
    }
    void SetProgress(int position) override {
        m_position = position;
        if (m_terminal) Draw();
    }
    void ResultFound(const ResultHit& hit) override { m_writer.Write(hit, m_date); }
    void EngineStarted(const std::string& name) override {
        m_engines.push_back({name, "ok", 0, {}});
    }
    void PageJudged(const std::string&, int32_t page, const PageVerdict& verdict) override {
        EngineStatus& status = m_engines.back();
        if (verdict.verdict == Verdict::NoResults && status.status == "ok")
            status = {status.engine, VerdictName(verdict.verdict), page, verdict.reason};
    }
    void EngineFailed(const EngineProblem& problem) override {
        m_engines.back() = {problem.engine, StatusName(problem.kind), problem.page, problem.reason};
        ++m_problems;
        if (m_terminal) std::cerr << "\r\033[K";
        std::cerr << ProblemLine(problem) << "\n";
    }
    // Engines that were blocked, suspended, no longer match their script or failed.
    int Problems() const { return m_problems; }
    const std::vector<EngineStatus>& Engines() const { return m_engines; }
    void Close() {
        if (m_terminal) std::cerr << "\n";
    }

private:
    void Draw() {
        const int filled = m_position / 5;
        std::cerr << "\r\033[K[" << std::string(filled, '#') << std::string(20 - filled, ' ')
                  << "] " << m_caption << std::flush;
    }

    HitWriter& m_writer;
    const bool m_terminal;
    const std::string m_date = TodayIsoDate();
    std::string m_caption;
    int m_position = 0;
    int m_problems = 0;
    std::vector<EngineStatus> m_engines;
};

// The engines to poll, in the catalogue's list order; unknown names are bad usage.
std::vector<std::string> SelectEngines(const std::vector<std::string>& named,
                                       Catalogue& catalogue) {
    const std::vector<std::string> known = catalogue.EngineNames(kAllCountries);
    for (const std::string& name : named) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            // An engine left out of the list for want of its key is there all the same.
            if (catalogue.Locate(name)) {
                EngineScript script;
                std::vector<std::string> incPlanB, startKeyPlanB;
                catalogue.LoadEngineScript(name, script, incPlanB, startKeyPlanB);
                std::string settings;
                for (const SettingReference& reference :
                     ScriptSettingReferences(script, catalogue.LoadRequestHeaders(name)))
                    settings += (settings.empty() ? "" : ", ") + reference.name + " in [" +
                                reference.group + "]";
                throw UsageError{"the engine '" + name + "' needs " + settings +
                                 " of the settings file, which is empty"};
            }
            std::string list;
            for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
            throw UsageError{"the catalogue has no engine '" + name + "'; it has: " + list};
        }
    }
    std::vector<std::string> selected;
    for (const std::string& name : known)
        if (std::find(named.begin(), named.end(), name) != named.end()) selected.push_back(name);
    return selected;
}

}  // namespace

int SearchCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly(
        {"settings", "catalogue", "term", "site", "engine", "depth", "strict", "format", "output"});
    SearchInputs inputs;
    inputs.term = options.Value("term");
    inputs.site = options.Value("site");
    inputs.depth = options.IntValue("depth", 100, 1, 9999);
    inputs.anyMatch = !options.Has("strict");
    if (inputs.term.empty()) throw UsageError{"search needs --term"};
    if (inputs.site.empty()) throw UsageError{"search needs --site"};
    if (!options.Has("engine")) throw UsageError{"search needs at least one --engine"};

    Catalogue& catalogue = context.OpenCatalogue();
    inputs.engines = SelectEngines(options.Values("engine"), catalogue);

    std::ofstream file;
    if (options.Has("output")) {
        file.open(options.Value("output"), std::ios::binary | std::ios::trunc);
        if (!file) throw Error("Cannot write '" + options.Value("output") + "'");
    }
    HitWriter writer(options.Has("output") ? static_cast<std::ostream&>(file) : std::cout,
                     options.Value("format", "tsv"));
    ConsoleObserver observer(writer);

    // Ctrl-C acts as Stop: the page in flight is finished and recorded, then the run ends.
    RunSession& session = context.Session();
    StopOnInterrupt(session.StopFlag(),
                    "\nStopping after the page in flight (Ctrl-C again to quit at once)\n");
    try {
        session.Run(inputs, observer);
    } catch (...) {
        // The hits found before the error stand, in a complete file.
        observer.Close();
        writer.Finish(observer.Engines());
        throw;
    }
    observer.Close();
    writer.Finish(observer.Engines());
    if (file.is_open() && !file.flush())
        throw Error("Cannot write '" + options.Value("output") + "'");
    return observer.Problems() > 0 ? kExitEngineProblems : 0;
}

}  // namespace ks
