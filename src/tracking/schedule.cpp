/*
 * Turns a command and an interval into schedule text: systemd service and timer units, or a single
 * crontab line. Both forms share Joined, which quotes each argument with a function for its target
 * and puts one space between them. ParseDuration turns the user's interval text into the seconds
 * these builders take.
 */
#include "tracking/schedule.h"

#include <cctype>

#include "platform/errors.h"

namespace ks {
namespace {

// One argument for a unit's ExecStart: quoted, with the characters systemd expands escaped.
std::string SystemdArgument(const std::string& argument) {
    // Backslash-escapes '"' and '\\', and doubles '%' and '$' so systemd passes them on literally:
    // a%b becomes "a%%b".
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        if (c == '$') quoted += '$';
        quoted += c;
    }
    return quoted + "\"";
}

// Wraps the argument in single quotes; an inner quote becomes '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s'.
std::string ShellArgument(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Joined(const std::vector<std::string>& command,
                   std::string (*quote)(const std::string&)) {
    std::string line;
    for (const std::string& argument : command) line += (line.empty() ? "" : " ") + quote(argument);
    return line;
}

}  // namespace

// Each number must be followed by a unit letter. For "1h30m", 1 and 'h' add 3600, then 30 and 'm'
// add 1800, giving 5400.
std::optional<int64_t> ParseDuration(const std::string& text) {
    int64_t total = 0;
    size_t i = 0;
    if (text.empty()) return std::nullopt;
    while (i < text.size()) {
        int64_t number = 0;
        const size_t start = i;
        // Reading stops once a number reaches 1000000; a digit left over then reaches the switch's
        // default case, so numbers of eight or more digits give none.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               number < 1000000)
            number = number * 10 + (text[i++] - '0');
        // No digits ("h") or digits with no unit ("90") give none.
        if (i == start || i == text.size()) return std::nullopt;
        switch (text[i++]) {
            case 's':
                total += number;
                break;
            case 'm':
                total += number * 60;
                break;
            case 'h':
                total += number * 3600;
                break;
            case 'd':
                total += number * 86400;
                break;
            default:
                return std::nullopt;
        }
    }
    // "0s" or "0m0h" add up to zero and give none.
    if (total <= 0) return std::nullopt;
    return total;
}

ScheduleUnits MakeScheduleUnits(const std::vector<std::string>& command, int64_t every,
                                int64_t jitter) {
    ScheduleUnits units;
    units.service =
        "[Unit]\n"
        "Description=Kestrel Scout: check the tracking list\n"
        "\n"
        "[Service]\n"
        "Type=oneshot\n"
        "ExecStart=" +
        Joined(command, SystemdArgument) + "\n";
    // OnActiveSec sets the first start `every` seconds after the timer is activated, and
    // OnUnitActiveSec repeats it after each start. The RandomizedDelaySec line appears only when
    // jitter is positive.
    units.timer =
        "[Unit]\n"
        "Description=Kestrel Scout: check the tracking list every " +
        std::to_string(every) +
        " seconds\n"
        "\n"
        "[Timer]\n"
        "OnActiveSec=" +
        std::to_string(every) +
        "s\n"
        "OnUnitActiveSec=" +
        std::to_string(every) + "s\n" +
        (jitter > 0 ? "RandomizedDelaySec=" + std::to_string(jitter) + "s\n" : "") +
        "Unit=" + kScheduleServiceName +
        "\n"
        "\n"
        "[Install]\n"
        "WantedBy=timers.target\n";
    return units;
}

std::string CrontabLine(const std::vector<std::string>& command, int64_t every, int64_t jitter) {
    std::string when;
    const int64_t minutes = every / 60, hours = every / 3600, days = every / 86400;
    if (every % 60 == 0 && minutes < 60 && 60 % minutes == 0) {
        when = minutes == 1 ? "* * * * *" : "*/" + std::to_string(minutes) + " * * * *";
    } else if (every % 3600 == 0 && hours < 24 && 24 % hours == 0) {
        when = hours == 1 ? "0 * * * *" : "0 */" + std::to_string(hours) + " * * *";
    } else if (every % 86400 == 0) {
        when = days == 1 ? "0 0 * * *" : "0 0 */" + std::to_string(days) + " * *";
    } else {
        throw Error("cron cannot repeat every " + std::to_string(every) +
                    " seconds; give a time that divides an hour or a day, or whole days");
    }
    // % ends a crontab command line; the jitter's arithmetic is written without one.
    const std::string pause =
        jitter > 0 ? "sleep $(shuf -i 0-" + std::to_string(jitter) + " -n 1) && " : "";
    std::string line = Joined(command, ShellArgument);
    // cron turns an unescaped % into a line break.
    for (size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 2))
        line.insert(at, "\\");
    return when + " " + pause + line;
}

}  // namespace ks
