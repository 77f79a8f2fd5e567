/*
 * Builds the tracking databases the history tests read. WriteHistory first lists every term and
 * engine pair met in the runs, plus `alsoListed`, then writes the runs in order: it begins each
 * run at the time RunTime gives, records each sample check against that run's id and ends the run.
 * RunTime measures every time from one fixed moment, so a test that calls it again gets the same
 * times the file holds. GappedHistory gives five runs in which some items miss runs.
 */
#include "history_fixture.h"

#include <set>
#include <tuple>

namespace ks::test {

// Counts back from the newest run. With count 5, index 4 is now − 3600 and index 2 is now − 3600 −
// 2 × 86400, two days earlier.
std::time_t RunTime(size_t index, size_t count) {
    // One "now" for the whole test: a second ticking over between writing a history and
    // formatting the times a test expects would make them differ.
    static const std::time_t now = std::time(nullptr);
    return now - 3600 - std::time_t(count - 1 - index) * 86400;
}

void WriteHistory(const std::filesystem::path& file,
                  const std::vector<std::vector<SampleCheck>>& runs,
                  std::vector<TrackItem> alsoListed) {
    TrackingDb db(file, TrackingDb::Opening::CreateWhenMissing);
    std::vector<TrackItem> items = std::move(alsoListed);
    // Keeps each term and engine pair once, however many runs check it, so each pair is listed a
    // single time, at depth 20 and not strict.
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& run : runs)
        for (const SampleCheck& check : run)
            if (listed.insert({check.term, check.engine}).second)
                items.push_back({check.term, "fox.test", check.engine, 20, false, RunTime(0, 1)});
    db.AddItems(items);
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::time_t time = RunTime(r, runs.size());
        const int64_t run = db.BeginRun(time, "");
        for (const SampleCheck& sample : runs[r]) {
            CheckRecord check;
            check.run = run;
            check.time = time;
            check.term = sample.term;
            check.site = "fox.test";
            check.engine = sample.engine;
            check.outcome = sample.outcome;
            if (sample.outcome == Outcome::Found) {
                check.rank = sample.rank;
                // Ten results a page: rank 10 gives page 1 and rank 11 gives page 2. Only found
                // checks get a rank, page and URL.
                check.page = (sample.rank - 1) / 10 + 1;
                check.url = "http://www.fox.test/" + std::to_string(sample.rank);
            }
            check.request = "http://engine.test/?q=" + sample.term;
            check.reason = sample.reason;
            db.RecordCheck(check, {});
        }
        db.EndRun(run, time + 60, "done");
    }
}

std::vector<std::vector<SampleCheck>> GappedHistory() {
    return {
        {{"red fox", "Alpha", Outcome::Found, 5},
         {"red fox", "beta", Outcome::Found, 3},
         {"grey fox", "Alpha", Outcome::Found, 7}},
        {{"red fox", "Alpha", Outcome::Found, 8},
         {"red fox", "beta", Outcome::NotFound},
         {"grey fox", "Alpha", Outcome::Suspended, 0, "suspended after a block"}},
        {{"red fox", "Alpha", Outcome::Blocked, 0, "HTTP 429"},
         {"grey fox", "Alpha", Outcome::Found, 7}},
        {{"red fox", "Alpha", Outcome::Found, 4}},
        {{"red fox", "Alpha", Outcome::LayoutChanged, 0, "no <li class=res> items"},
         {"red fox", "beta", Outcome::Stopped}},
    };
}

}  // namespace ks::test
