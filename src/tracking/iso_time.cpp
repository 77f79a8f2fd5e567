/*
 * Converts between time_t and ISO 8601 UTC text, using gmtime_r and timegm so that the local time
 * zone never takes part.
 */
#include "tracking/iso_time.h"

#include <cstdio>

namespace ks {

std::string FormatIsoTime(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<std::time_t> ParseIsoTime(const std::string& text) {
    std::string rest = text;
    if (!rest.empty() && (rest.back() == 'Z' || rest.back() == 'z')) rest.pop_back();
    std::tm utc{};
    int consumed = 0;
    // %n records how many characters were read, and consumed must be exactly 10, so "2026-1-5"
    // matches three fields but fails.
    if (std::sscanf(rest.c_str(), "%4d-%2d-%2d%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &consumed) != 3 ||
        consumed != 10)
        return std::nullopt;
    if (rest.size() > 10) {
        int more = 0;
        const std::string time = rest.substr(10);
        if (std::sscanf(time.c_str(), "T%2d:%2d%n", &utc.tm_hour, &utc.tm_min, &more) != 2)
            return std::nullopt;
        // Seconds are optional. After "T05:31", more is 6; any further text must be ":SS" and must
        // end the string, as in "T05:31:18", where 6 + 3 = 9.
        if (static_cast<size_t>(more) != time.size()) {
            int seconds = 0;
            if (std::sscanf(time.c_str() + more, ":%2d%n", &utc.tm_sec, &seconds) != 1 ||
                static_cast<size_t>(more + seconds) != time.size())
                return std::nullopt;
        }
    }
    // Ranges are checked on the calendar values before the tm offsets are applied. A seconds value
    // of 60 is allowed, for a leap second.
    if (utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 ||
        utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60)
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return timegm(&utc);
}

}  // namespace ks
