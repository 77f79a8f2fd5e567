/*
 * Runs the search command. It validates term, site, depth and engines, resolves the engine names
 * against the catalogue, and runs the session's search with a ConsoleObserver. The observer passes
 * each hit to a HitWriter and keeps a status for each engine. Captions and a progress bar go to
 * stderr when stderr is a terminal, and are cleared around each row printed on that terminal.
 * Ctrl-C sets the session's stop flag. The writer is finished after a normal end, a stop or an
 * error, so the output is always complete. The exit code reports interruption, engine problems or
 * success.
 */
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "cli/go_usage.h"
#include "cli/hit_writer.h"
#include "cli/interrupt.h"
#include "cli/name_match.h"
#include "platform/text_escapes.h"
#include "results/result_row.h"
#include "search/run_session.h"

namespace ks {
namespace {

// Maps each problem kind to its status word; the return after the switch covers a value outside
// the listed kinds.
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

// Captions and a progress bar on a terminal, cleared before a row is printed on the same
// terminal; the engines' problems one per line, always.
class ConsoleObserver : public RunObserver {
public:
    ConsoleObserver(HitWriter& writer, bool rowsOnTerminal, const std::atomic<bool>& stop)
        : m_writer(writer),
          m_terminal(isatty(STDERR_FILENO)),
          m_rowsOnTerminal(rowsOnTerminal && m_terminal),
          m_stop(stop) {}

    void SetCaption(const std::string& caption) override {
        m_caption = caption;
        if (m_terminal) Draw();
    }
    void SetProgress(int position) override {
        m_position = position;
        if (m_terminal) Draw();
    }
    void ResultFound(const ResultHit& hit) override {
        if (m_rowsOnTerminal) ClearLine();
        m_writer.Write(hit, m_date);
        if (m_rowsOnTerminal) Draw();
    }
    void EngineStarted(const std::string& name) override {
        // Each engine starts as "ok", with no page judged yet.
        m_engines.push_back({name, "ok", 0, {}});
        m_lastPage = 0;
    }
    void PageJudged(const std::string&, int32_t page, const PageVerdict& verdict) override {
        m_lastPage = page;
        EngineStatus& status = m_engines.back();
        // Only the first no-results page of an engine still "ok" is recorded.
        if (verdict.verdict == Verdict::NoResults && status.status == "ok")
            status = {status.engine, VerdictName(verdict.verdict), page, verdict.reason};
    }
    void EngineFailed(const EngineProblem& problem) override {
        // A failure replaces the engine's status, including an earlier no-results status, and
        // counts as a problem.
        m_engines.back() = {problem.engine, StatusName(problem.kind), problem.page, problem.reason};
        ++m_problems;
        if (m_terminal) ClearLine();
        std::cerr << TerminalSafe(ProblemLine(problem)) << "\n";
    }
    // An engine whose turn a stop cut short, or that was never asked, did not run its
    // course: it is no "ok".
    void EngineEnded(const std::string&) override {
        EngineStatus& status = m_engines.back();
        // Reads the atomic flag: nothing changes unless the run was stopped and the engine is
        // still "ok".
        if (!m_stop || status.status != "ok") return;
        status.status = "stopped";
        status.page = m_lastPage;
        // m_lastPage is 0 when no page of this engine was judged before the stop.
        status.reason = m_lastPage ? "stopped after page " + std::to_string(m_lastPage)
                                   : "not asked: the run was stopped";
    }
    // Engines that were blocked, suspended, no longer match their script or failed.
    int Problems() const { return m_problems; }
    const std::vector<EngineStatus>& Engines() const { return m_engines; }
    void Close() {
        if (m_terminal) std::cerr << "\n";
    }

private:
    void Draw() {
        // The bar is 20 cells wide, one per 5 points of progress: position 50 gives 10 '#'
        // followed by 10 spaces.
        const int filled = m_position / 5;
        // "\r\033[K" returns to the start of the line and erases it, so each draw replaces the
        // last one.
        std::cerr << "\r\033[K[" << std::string(filled, '#') << std::string(20 - filled, ' ')
                  << "] " << TerminalSafe(m_caption) << std::flush;
    }
    void ClearLine() { std::cerr << "\r\033[K" << std::flush; }

    HitWriter& m_writer;
    const bool m_terminal;
    const bool m_rowsOnTerminal;
    const std::atomic<bool>& m_stop;
    // Fixed at construction, so every row of one run carries the same date.
    const std::string m_date = TodayIsoDate();
    std::string m_caption;
    int m_position = 0;
    int m_problems = 0;
    int32_t m_lastPage = 0;
    std::vector<EngineStatus> m_engines;
};

// The engines to poll, in the catalogue's list order, named in any letter case; unknown
// names are bad usage.
std::vector<std::string> SelectEngines(const std::vector<std::string>& named,
                                       Catalogue& catalogue) {
    const std::vector<std::string> known = catalogue.EngineNames(kAllCountries);
    std::vector<std::string> wanted;
    for (const std::string& name : named) {
        // The listed names are compared without regard to letter case.
        const bool listed = std::any_of(known.begin(), known.end(), [&](const std::string& k) {
            return QString::fromStdString(k).compare(QString::fromStdString(name),
                                                     Qt::CaseInsensitive) == 0;
        });
        // An engine left out of the list for want of its key is there all the same.
        if (!listed && catalogue.Locate(name)) {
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
        // MatchName returns the listed spelling, or throws with the nearest names.
        wanted.push_back(MatchName(name, known, "engine"));
    }
    std::vector<std::string> selected;
    // The selection follows catalogue order and names each engine once: --engine b --engine a
    // --engine A over [a, b] gives [a, b].
    for (const std::string& name : known)
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) selected.push_back(name);
    return selected;
}

// A site typed as an address rather than a bare domain is matched as typed; says what
// that means before the run, on one line.
void WarnOfAddressSite(const std::string& site, bool anyMatch) {
    std::string bare = site;
    const QString lower = QString::fromStdString(site).toLower();
    for (const char* prefix : {"http://", "https://"}) {
        if (lower.startsWith(prefix)) {
            bare = bare.substr(std::string(prefix).size());
            break;
        }
    }
    if (QString::fromStdString(bare).toLower().startsWith("www.")) bare = bare.substr(4);
    while (!bare.empty() && bare.back() == '/') bare.pop_back();
    // No warning when nothing was stripped, or when nothing would be left.
    if (bare == site || bare.empty()) return;
    std::cerr << "kestrel-scout-cli: warning: --site '" << TerminalSafe(site)
              << "' is matched as typed, \"http://\" and \"www.\" included: "
              << (anyMatch ? "Any Match counts only results that show this very text"
                           : "--strict counts only results whose address is this very text")
              << "; give '" << TerminalSafe(bare) << "' to count every address of the site\n";
}
}  // namespace

int SearchCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly(
        {"settings", "catalogue", "term", "site", "engine", "depth", "strict", "format", "output"});
    SearchInputs inputs;
    inputs.term = options.Value("term");
    inputs.site = options.Value("site");
    // --depth defaults to 100 and must lie in 1..9999.
    inputs.depth = options.IntValue("depth", 100, 1, 9999);
    inputs.anyMatch = !options.Has("strict");
    RequireGo(
        {false, true, inputs.term, inputs.site, inputs.depth, options.Values("engine").size()},
        "search");

    Catalogue& catalogue = context.OpenCatalogue();
    inputs.engines = SelectEngines(options.Values("engine"), catalogue);
    WarnOfAddressSite(inputs.site, inputs.anyMatch);

    std::ofstream file;
    if (options.Has("output")) {
        // An existing output file is truncated before the first row.
        file.open(options.Value("output"), std::ios::binary | std::ios::trunc);
        if (!file) throw Error("Cannot write '" + options.Value("output") + "'");
    }
    HitWriter writer(options.Has("output") ? static_cast<std::ostream&>(file) : std::cout,
                     options.Value("format", "tsv"));
    // Ctrl-C acts as Stop: the page in flight is finished and recorded, then the run ends.
    RunSession& session = context.Session();
    // Rows count as printed on the terminal only when they go to stdout and stdout is a terminal.
    ConsoleObserver observer(writer, !options.Has("output") && isatty(STDOUT_FILENO),
                             session.StopFlag());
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
    // A failed final flush of the output file is reported as an error.
    if (file.is_open() && !file.flush())
        throw Error("Cannot write '" + options.Value("output") + "'");
    // A stopped run is reported as interrupted even when some engines had problems.
    if (session.StopFlag()) return kExitInterrupted;
    return observer.Problems() > 0 ? kExitEngineProblems : 0;
}

}  // namespace ks
