#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// Names of the systemd user units a schedule writes.
inline constexpr const char* kScheduleServiceName = "kestrel-scout-track.service";
inline constexpr const char* kScheduleTimerName = "kestrel-scout-track.timer";

// "90s", "30m", "6h", "1d", "1h30m": seconds; none for anything else or for zero.
std::optional<int64_t> ParseDuration(const std::string& text);

struct ScheduleUnits {
    std::string service;
    std::string timer;
};

// The service that runs `command` (program and arguments, each quoted for systemd, so no
// argument can add to the command line) and the timer that starts it every `every` seconds,
// each start delayed by up to `jitter` seconds.
ScheduleUnits MakeScheduleUnits(const std::vector<std::string>& command, int64_t every,
                                int64_t jitter);

// The crontab line that runs `command` (each argument quoted for the shell) every `every`
// seconds, delayed by up to `jitter`. Throws Error when cron cannot repeat at that interval
// (it must divide an hour or a day, or be whole days).
std::string CrontabLine(const std::vector<std::string>& command, int64_t every, int64_t jitter);

}  // namespace ks
