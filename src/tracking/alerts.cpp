/*
 * For each tracked item, compares its two latest read checks to raise rank alerts, and counts its
 * newest unread checks to raise a "not-read" alert. Only checks timed at or after `since` give
 * alerts. A rank exists only for a Found outcome, so a read check without one counts as lying
 * outside the depth.
 */
#include "tracking/alerts.h"

#include <cstdlib>

namespace ks {
namespace {

constexpr int32_t kTopPlaces = 10;

std::optional<int32_t> RankOf(const CheckRecord& check) {
    if (check.outcome == Outcome::Found) return check.rank;
    return std::nullopt;
}

void CompareReadChecks(const TrackItem& item, const CheckRecord& before, const CheckRecord& after,
                       const AlertRules& rules, std::vector<Alert>& alerts) {
    const std::optional<int32_t> from = RankOf(before), to = RankOf(after);
    const auto raise = [&](const char* kind) {
        alerts.push_back({item.term, item.site, item.engine, kind, from, to, before.url, after.url,
                          after.time, 0});
    };
    // One pair can raise several alerts: going from 15 to 8 with a rankMove of 5 gives "moved" and
    // "entered-top-10", plus "url-changed" when the address differs.
    if (from && to) {
        if (std::abs(*to - *from) >= rules.rankMove) raise("moved");
        if (*from > kTopPlaces && *to <= kTopPlaces) raise("entered-top-10");
        if (*from <= kTopPlaces && *to > kTopPlaces) raise("left-top-10");
        if (before.url != after.url) raise("url-changed");
    } else if (to) {
        raise("entered-depth");
        if (*to <= kTopPlaces) raise("entered-top-10");
    } else if (from) {
        raise("left-depth");
        if (*from <= kTopPlaces) raise("left-top-10");
    }
}

}  // namespace

std::vector<Alert> FindAlerts(const TrackingDb& db, const AlertRules& rules, std::time_t since) {
    std::vector<Alert> alerts;
    for (const TrackItem& item : db.Items()) {
        // The code treats read[0] as the newer check, so it is compared as `after`.
        const std::vector<CheckRecord> read = db.LatestReadChecks(item, 2);
        if (read.size() == 2 && read[0].time >= since)
            CompareReadChecks(item, read[1], read[0], rules, alerts);
        const std::vector<CheckRecord> latest = db.LatestChecks(item, rules.unreadRuns);
        int unread = 0;
        // Counts consecutive unread checks from the newest and stops at the first read one.
        while (unread < static_cast<int>(latest.size()) && !IsRead(latest[unread].outcome))
            ++unread;
        // With unreadRuns 3, three unread newest checks give one alert carrying the last read rank
        // and the count 3.
        if (unread >= rules.unreadRuns && latest.front().time >= since) {
            alerts.push_back({item.term,
                              item.site,
                              item.engine,
                              "not-read",
                              read.empty() ? std::nullopt : RankOf(read[0]),
                              std::nullopt,
                              {},
                              {},
                              latest.front().time,
                              unread});
        }
    }
    return alerts;
}

}  // namespace ks
