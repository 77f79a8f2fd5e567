#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "platform/text_escapes.h"
#include "update/script_update.h"

namespace ks {
namespace {

// The log on stdout, one line each; the progress on stderr, redrawn in place on a terminal
// and one line per change elsewhere.
class ConsoleUpdateObserver : public UpdateObserver {
public:
    ConsoleUpdateObserver() : m_terminal(isatty(STDERR_FILENO)) {}

    void AddLogLine(const std::string& line) override {
        EndProgressLine();
        // A line may quote the server's own reply.
        std::cout << TerminalSafe(line) << std::endl;
    }
    void SetProgress(int percent) override {
        if (m_terminal) {
            std::cerr << "\r\033[K" << percent << "%" << std::flush;
            m_drawn = true;
        } else {
            std::cerr << percent << "%\n";
        }
    }

private:
    void EndProgressLine() {
        if (!m_drawn) return;
        std::cerr << "\r\033[K" << std::flush;
        m_drawn = false;
    }

    const bool m_terminal;
    bool m_drawn = false;
};

}  // namespace

int UpdateCommand(const CliOptions& options, CliContext& context) {
    options.AllowOnly({"settings"});
    SettingsStore& settings = context.Settings();
    const FolderSettings folders = context.Session().Folders();
    ConsoleUpdateObserver observer;
    static std::atomic<bool> cancel{false};
    StopOnInterrupt(cancel, "\nStopping the update (Ctrl-C again to quit at once)\n");
    const UpdateOutcome outcome = RunScriptUpdate(settings, folders.DataFolder, observer, cancel);
    return outcome == UpdateOutcome::Current || outcome == UpdateOutcome::Replaced ? 0 : 1;
}

}  // namespace ks
