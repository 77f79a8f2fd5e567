/*
 * Tests the scheduling helpers: reading durations, building crontab lines, and building systemd
 * service and timer units from a command and an interval. They also check that arguments are
 * quoted so no character in them can change the command.
 */
#include "tracking/schedule.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace ks {
namespace {

TEST(Schedule, ReadsDurations) {
    const struct {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {{"90s", 90},         {"30m", 1800},        {"6h", 21600},
                 {"1d", 86400},       {"1h30m", 5400},      {"0m", std::nullopt},
                 {"6", std::nullopt}, {"h", std::nullopt},  {"1w", std::nullopt},
                 {"", std::nullopt},  {"-5m", std::nullopt}};
    // "1h30m" adds up to 3600 + 1800 = 5400. A zero length, a missing unit, a missing number, an
    // unknown unit, empty text and a negative value all give nullopt.
    for (const auto& c : cases) EXPECT_EQ(ParseDuration(c.text), c.seconds) << c.text;
}

TEST(Schedule, CronLinesForIntervalsCronCanRepeat) {
    const std::vector<std::string> command = {"/opt/ks/kestrel-scout-cli", "track", "run"};
    EXPECT_EQ(CrontabLine(command, 900, 0),
              "*/15 * * * * '/opt/ks/kestrel-scout-cli' 'track' 'run'");
    EXPECT_EQ(CrontabLine(command, 6 * 3600, 0).rfind("0 */6 * * * ", 0), 0u);
    // A whole day runs once at midnight.
    EXPECT_EQ(CrontabLine(command, 86400, 0).rfind("0 0 * * * ", 0), 0u);
    // The third argument adds a random wait of 0 to 600 seconds before the command, made with
    // sleep and shuf.
    EXPECT_EQ(CrontabLine(command, 3600, 600).rfind("0 * * * * sleep $(shuf -i 0-600 -n 1) && ", 0),
              0u);
    // A 7-minute interval cannot be written as a cron step, so CrontabLine throws.
    EXPECT_THROW(CrontabLine(command, 7 * 60, 0), Error);
}

// A file name with quotes, blanks, $ and % stays one argument and expands nothing.
TEST(Schedule, ArgumentsCannotChangeTheCommand) {
    const std::vector<std::string> command = {"/opt/ks/cli", "track", "run", "--db",
                                              "/data/my \"$HOME\" 100%;'x'.db"};
    const ScheduleUnits units = MakeScheduleUnits(command, 3600, 300);
    // In the service, each argument is double-quoted with its inner quotes backslash-escaped. $ is
    // doubled to $$ and % to %%, so systemd expands neither.
    EXPECT_NE(units.service.find("ExecStart=\"/opt/ks/cli\" \"track\" \"run\" \"--db\" "
                                 "\"/data/my \\\"$$HOME\\\" 100%%;'x'.db\"\n"),
              std::string::npos)
        << units.service;
    EXPECT_NE(units.timer.find("OnUnitActiveSec=3600s\nRandomizedDelaySec=300s\n"),
              std::string::npos)
        << units.timer;
    // In the crontab line, each argument is single-quoted and each ' inside becomes '\''. %
    // becomes \%, because cron turns a bare % into a newline.
    EXPECT_NE(CrontabLine(command, 3600, 0).find("'/data/my \"$HOME\" 100\\%;'\\''x'\\''.db'"),
              std::string::npos)
        << CrontabLine(command, 3600, 0);
}

}  // namespace
}  // namespace ks
