// Where a schedule lives: systemd user units under XDG_CONFIG_HOME, started through systemctl.
#include "tracking/schedule_install.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/durable_write.h"
#include "platform/errors.h"
#include "tracking/schedule.h"

extern char** environ;

namespace ks {
namespace {

namespace fs = std::filesystem;

// An unset variable gives an empty string, so callers treat unset and empty alike.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Uses $XDG_CONFIG_HOME/systemd/user, or $HOME/.config/systemd/user when XDG_CONFIG_HOME is unset
// or empty.
fs::path UnitFolder() {
    const std::string config = Environment("XDG_CONFIG_HOME");
    return (config.empty() ? fs::path(Environment("HOME")) / ".config" : fs::path(config)) /
           "systemd" / "user";
}

// A systemd user instance listens on this socket while it runs.
bool HasSystemdUserInstance() {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::error_code ec;
    // Gives false when XDG_RUNTIME_DIR is empty; a filesystem error is held in `ec`, and exists
    // then reports false.
    return !runtime.empty() && fs::exists(fs::path(runtime) / "systemd" / "private", ec);
}

// systemctl --user with `arguments`, without a shell; throws when it fails.
void Systemctl(std::vector<std::string> arguments) {
    // `arguments` is taken by value so data() yields the writable char* that argv needs; argv
    // points into it, so it must stay alive through the spawn.
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // posix_spawnp looks systemctl up on PATH. A spawn or wait failure, death by signal or a
    // nonzero exit all throw.
    if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        // Rebuilds the command line for the message; the bound i + 1 < argv.size() leaves out
        // argv's terminating null.
        for (size_t i = 0; i + 1 < argv.size(); ++i) line += (i ? " " : "") + arguments[i];
        throw Error("'" + line + "' failed");
    }
}

}  // namespace

ScheduleChange InstallSchedule(const std::vector<std::string>& command, int64_t every,
                               int64_t jitter) {
    // With no user instance, nothing is written and cron's line is returned; CrontabLine throws on
    // an interval cron cannot repeat.
    if (!HasSystemdUserInstance())
        return {ScheduleChange::Way::CrontabLine, {}, CrontabLine(command, every, jitter)};
    const fs::path folder = UnitFolder();
    fs::create_directories(folder);
    const ScheduleUnits units = MakeScheduleUnits(command, every, jitter);
    // The units are written before daemon-reload so systemd reads the new files, and enable --now
    // then both enables and starts the timer.
    WriteFileAtomically((folder / kScheduleServiceName).string(), units.service);
    WriteFileAtomically((folder / kScheduleTimerName).string(), units.timer);
    Systemctl({"daemon-reload"});
    Systemctl({"enable", "--now", kScheduleTimerName});
    return {ScheduleChange::Way::Timer, folder / kScheduleTimerName, {}};
}

ScheduleChange RemoveSchedule() {
    const fs::path folder = UnitFolder();
    std::error_code ec;
    // Only the timer file's presence decides `had`. systemctl runs only when there was a timer and
    // a user instance listens, and failed removals are ignored through `ec`.
    const bool had = fs::exists(folder / kScheduleTimerName, ec);
    if (had && HasSystemdUserInstance()) Systemctl({"disable", "--now", kScheduleTimerName});
    fs::remove(folder / kScheduleTimerName, ec);
    fs::remove(folder / kScheduleServiceName, ec);
    if (had && HasSystemdUserInstance()) Systemctl({"daemon-reload"});
    if (!had) return {ScheduleChange::Way::NothingToRemove, {}, {}};
    return {ScheduleChange::Way::Removed, folder / kScheduleTimerName, {}};
}

}  // namespace ks
