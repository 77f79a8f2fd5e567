#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tracking/tracking_db.h"

namespace ks {

// A change worth telling about, between an item's last two read checks, or a run of
// unread ones. kind is "moved", "entered-top-10", "left-top-10", "entered-depth",
// "left-depth", "url-changed" or "not-read". before and after are ranks (none: not found;
// for "not-read", after is none and `unread` counts the checks).
struct Alert {
    std::string term;
    std::string site;
    std::string engine;
    std::string kind;
    std::optional<int32_t> before;
    std::optional<int32_t> after;
    std::string urlBefore;
    std::string urlAfter;
    std::time_t time = 0;  // of the check that raised it
    int unread = 0;
};

struct AlertRules {
    int rankMove = 3;
    int unreadRuns = 3;
};

// The alerts of every listed item: the changes between its last two read checks when the
// later is from `since` on, and "not-read" when its last rules.unreadRuns checks were all
// unread and the latest is from `since` on. Only found and not-found checks are compared,
// so an item found, then blocked, then found at the same rank raises nothing.
std::vector<Alert> FindAlerts(const TrackingDb& db, const AlertRules& rules, std::time_t since);

}  // namespace ks
