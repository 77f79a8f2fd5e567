#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tracking/outcome.h"

namespace ks {

// One entry of the tracking list: a term and a site, checked on one engine.
struct TrackItem {
    std::string term;
    std::string site;
    std::string engine;
    int depth = 100;
    bool strict = false;
    std::time_t added = 0;
};

// One result of a page read, whichever site it shows.
struct ResultEntry {
    int32_t rank = 0;
    std::string address;
    std::string title;
};

// A page a check read: its request, its verdict ("ok", "no-results", ...), its results and
// the page as it arrived (for the archive; empty when not kept).
struct PageRecord {
    int32_t number = 0;
    std::string request;
    std::string verdict;
    std::vector<ResultEntry> results;
    std::string body;
    int64_t id = 0;  // set when read from the database
};

// One check: an item asked once in a run. rank and page are 0 unless the outcome is Found;
// url is the ranking result's address, request the request URL of the page it was on (or
// of the page the check ended on).
struct CheckRecord {
    int64_t id = 0;
    int64_t run = 0;
    std::time_t time = 0;
    std::string term;
    std::string site;
    std::string engine;
    Outcome outcome = Outcome::Failed;
    int32_t rank = 0;
    int32_t page = 0;
    std::string url;
    std::string request;
    std::string reason;
};

// A run of the list, with how many of its checks had each outcome. ended is 0 while the
// run is going on (or when it died without a word); ending says how it ended: "done",
// "stopped" or "error: <message>".
struct RunRecord {
    int64_t id = 0;
    std::string uid;
    std::time_t started = 0;
    std::time_t ended = 0;
    std::string ending;
    std::string shard;
    std::map<Outcome, int> counts;
};

// Which checks a history query returns; empty fields select all.
struct HistoryFilter {
    std::string term;
    std::string site;
    std::string engine;
    std::time_t since = 0;
};

// What the list shows of an item: its last check, the read check before its last read one,
// and the best and worst rank it has had.
struct ItemSummary {
    std::optional<CheckRecord> last;
    std::optional<CheckRecord> lastRead;
    std::optional<CheckRecord> previousRead;
    std::optional<int32_t> best;
    std::optional<int32_t> worst;
};

}  // namespace ks
