// track schedule: a systemd user timer for `track run`, or the crontab line for it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "platform/durable_write.h"
#include "tracking/schedule.h"

extern char** environ;

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path UnitFolder() {
    const std::string config = Environment("XDG_CONFIG_HOME");
    return (config.empty() ? fs::path(Environment("HOME")) / ".config" : fs::path(config)) /
           "systemd" / "user";
}

// A systemd user instance listens on this socket while it runs.
bool HasSystemdUserInstance() {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::error_code ec;
    return !runtime.empty() && fs::exists(fs::path(runtime) / "systemd" / "private", ec);
}

// systemctl --user with `arguments`, without a shell; throws when it fails.
void Systemctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (size_t i = 0; i + 1 < argv.size(); ++i) line += (i ? " " : "") + arguments[i];
        throw Error("'" + line + "' failed");
    }
}

// The command the schedule starts: this program's `track run` on the same files.
std::vector<std::string> RunCommand(const CliOptions& options) {
    std::error_code ec;
    std::vector<std::string> command = {fs::read_symlink("/proc/self/exe", ec).string(), "track",
                                        "run"};
    for (const char* name : {"settings", "catalogue", "db"}) {
        if (options.Has(name)) {
            command.push_back(std::string("--") + name);
            command.push_back(fs::absolute(options.Value(name)).string());
        }
    }
    return command;
}

int64_t DurationOption(const CliOptions& options, const std::string& name) {
    const std::optional<int64_t> seconds = ParseDuration(options.Value(name));
    if (!seconds)
        throw UsageError{"--" + name + " takes a time such as 90s, 30m, 6h, 1d or 1h30m, not '" +
                         options.Value(name) + "'"};
    return *seconds;
}

int RemoveSchedule() {
    const fs::path folder = UnitFolder();
    std::error_code ec;
    const bool had = fs::exists(folder / kScheduleTimerName, ec);
    if (had && HasSystemdUserInstance()) Systemctl({"disable", "--now", kScheduleTimerName});
    fs::remove(folder / kScheduleTimerName, ec);
    fs::remove(folder / kScheduleServiceName, ec);
    if (had && HasSystemdUserInstance()) Systemctl({"daemon-reload"});
    std::cout << (had ? "removed " + (folder / kScheduleTimerName).string()
                      : std::string("no systemd timer was scheduled"))
              << "\n";
    std::cout << "a crontab line, if you added one, stays until you remove it (crontab -e)\n";
    return 0;
}

}  // namespace

int TrackScheduleCommand(const CliOptions& options, CliContext&) {
    options.AllowOnly({"settings", "catalogue", "db", "every", "jitter", "remove"});
    if (options.Has("remove")) return RemoveSchedule();
    if (!options.Has("every")) throw UsageError{"track schedule needs --every or --remove"};
    const int64_t every = DurationOption(options, "every");
    const int64_t jitter = options.Has("jitter") ? DurationOption(options, "jitter") : 0;
    const std::vector<std::string> command = RunCommand(options);
    if (!HasSystemdUserInstance()) {
        std::cout << CrontabLine(command, every, jitter) << "\n";
        std::cerr << "No systemd user instance here: add the line above with crontab -e\n";
        return 0;
    }
    const fs::path folder = UnitFolder();
    fs::create_directories(folder);
    const ScheduleUnits units = MakeScheduleUnits(command, every, jitter);
    WriteFileAtomically((folder / kScheduleServiceName).string(), units.service);
    WriteFileAtomically((folder / kScheduleTimerName).string(), units.timer);
    Systemctl({"daemon-reload"});
    Systemctl({"enable", "--now", kScheduleTimerName});
    std::cout << "scheduled: " << (folder / kScheduleTimerName).string()
              << "; see the runs with `track runs`\n";
    return 0;
}

}  // namespace ks
