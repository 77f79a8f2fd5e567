#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ks {

// What installing or removing the schedule did, for the front end to tell the user.
struct ScheduleChange {
    enum class Way {
        Timer,            // the systemd user timer at `timer` is written and started
        CrontabLine,      // no systemd user instance here: `crontabLine` is for the user to add
        Removed,          // the timer at `timer` is stopped and its units are gone
        NothingToRemove,  // no timer was installed
    };
    Way way;
    std::filesystem::path timer;
    std::string crontabLine;
};

// Starts `command` every `every` seconds, each start delayed by up to `jitter`: as a systemd
// user timer where a user instance runs, else as the crontab line the user adds. Throws Error
// when systemctl fails or cron cannot repeat at that interval.
ScheduleChange InstallSchedule(const std::vector<std::string>& command, int64_t every,
                               int64_t jitter);

// Stops and removes the systemd user timer; a crontab line stays with the user. Throws Error
// when systemctl fails.
ScheduleChange RemoveSchedule();

}  // namespace ks
