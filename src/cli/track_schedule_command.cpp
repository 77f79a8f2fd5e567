// track schedule: a systemd user timer for `track run`, or the crontab line for it.
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "tracking/schedule.h"
#include "tracking/schedule_install.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// The command the schedule starts: this program's `track run` on the same files.
std::vector<std::string> RunCommand(const CliOptions& options) {
    // With ec, a failed read of /proc/self/exe leaves the program path empty instead of throwing.
    std::error_code ec;
    std::vector<std::string> command = {fs::read_symlink("/proc/self/exe", ec).string(), "track",
                                        "run"};
    for (const char* name : {"settings", "catalogue", "db"}) {
        if (options.Has(name)) {
            command.push_back(std::string("--") + name);
            // Made absolute so the scheduled command names the same files whatever working
            // directory it starts in.
            command.push_back(fs::absolute(options.Value(name)).string());
        }
    }
    return command;
}

int64_t DurationOption(const CliOptions& options, const std::string& name) {
    // "1h30m" gives 5400 seconds; text ParseDuration cannot read ends the command with UsageError.
    const std::optional<int64_t> seconds = ParseDuration(options.Value(name));
    if (!seconds)
        throw UsageError{"--" + name + " takes a time such as 90s, 30m, 6h, 1d or 1h30m, not '" +
                         options.Value(name) + "'"};
    return *seconds;
}

int RemoveScheduleCommand() {
    const ScheduleChange change = RemoveSchedule();
    std::cout << (change.way == ScheduleChange::Way::Removed
                      ? "removed " + change.timer.string()
                      : std::string("no systemd timer was scheduled"))
              << "\n";
    // Printed in both cases, because removal only deals with the systemd timer.
    std::cout << "a crontab line, if you added one, stays until you remove it (crontab -e)\n";
    return 0;
}

}  // namespace

int TrackScheduleCommand(const CliOptions& options, CliContext&) {
    options.AllowOnly({"settings", "catalogue", "db", "every", "jitter", "remove"});
    // --remove is checked first, so it wins over --every and --jitter.
    if (options.Has("remove")) return RemoveScheduleCommand();
    if (!options.Has("every")) throw UsageError{"track schedule needs --every or --remove"};
    const int64_t every = DurationOption(options, "every");
    // Without --jitter, the schedule gets 0.
    const int64_t jitter = options.Has("jitter") ? DurationOption(options, "jitter") : 0;
    const ScheduleChange change = InstallSchedule(RunCommand(options), every, jitter);
    // With no systemd user instance, nothing is installed and the line is printed for the user to
    // add.
    if (change.way == ScheduleChange::Way::CrontabLine) {
        std::cout << change.crontabLine << "\n";
        std::cerr << "No systemd user instance here: add the line above with crontab -e\n";
        return 0;
    }
    std::cout << "scheduled: " << change.timer.string() << "; see the runs with `track runs`\n";
    return 0;
}

}  // namespace ks
