// The run's control flow with scripted pages: the order of steps, counters, captions,
// retries and Stop. The same driver against a real server is in run_http_test.cpp.
#include "search/run_driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "search/result_extraction.h"

namespace ks {
namespace {

// Answers each URL from a queue of scripted answers; an answer starting with "!" fails
// with the rest as the reason.
class ScriptedFetcher : public PageFetcher {
public:
    // Every URL is recorded before it is answered, failures included. The last answer in a queue
    // is kept, so asking again repeats it, and a URL with no answers fails.
    std::string Get(const std::string& url) override {
        requests.push_back(url);
        if (onRequest) onRequest(url);
        auto& queue = answers[url];
        if (queue.empty()) throw FetchError("no page for " + url);
        std::string answer = queue.front();
        if (queue.size() > 1) queue.pop_front();
        if (!answer.empty() && answer[0] == '!') throw FetchError(answer.substr(1));
        return answer;
    }

    std::map<std::string, std::deque<std::string>> answers;
    std::vector<std::string> requests;
    std::function<void(const std::string&)> onRequest;
};

// Lends the harness's fetcher to a run, which destroys its client when it ends.
struct BorrowedFetcher : PageFetcher {
    // The run destroys its client, so the harness hands out this wrapper. The scripted fetcher,
    // with its queues and recorded requests, outlives the run.
    explicit BorrowedFetcher(PageFetcher& f) : fetcher(f) {}
    std::string Get(const std::string& url) override { return fetcher.Get(url); }
    PageFetcher& fetcher;
};

struct Recorder : RunObserver {
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void SetProgress(int position) override { positions.push_back(position); }
    void ResultFound(const ResultHit& hit) override { hits.push_back(hit); }
    std::vector<std::string> captions;
    std::vector<int> positions;
    std::vector<ResultHit> hits;
};

// A page of `count` results "<r1>" ... each linking to site<n>.example.
std::string Page(int first, int count, const std::string& extra = "") {
    std::string page = "<html><body>";
    for (int n = first; n < first + count; ++n)
        page += "<r" + std::to_string(n) + "><a href=\"http://site" + std::to_string(n) +
                ".example/\">";
    return page + extra + "</body></html>";
}

EngineScript Script(const std::string& name) {
    EngineScript s;
    s.Name = name;
    s.HomePage = "http://" + name + ".example/";
    s.AString[0] = "http://" + name + "/?q=";
    s.AValue[0] = "KeyWord";
    s.AString[1] = "&from=";
    s.AValue[1] = "RecCountA";
    s.Method1 = true;
    s.BString = s.AString;
    s.BValue = s.AValue;
    s.AIncStart = s.BIncStart = "<r";
    s.AIncEnd = s.BIncEnd = ">";
    s.ANumberInc = s.BNumberInc = true;
    s.APageLength = 10;
    s.WordConnector = "+";
    return s;
}

// Sleeps are recorded rather than taken, so delays can be checked without waiting. loaded lists
// each engine the run asked for.
struct Harness {
    ScriptedFetcher fetcherInstance;
    ScriptedFetcher* fetcher = &fetcherInstance;
    std::map<std::string, EngineScript> scripts;
    std::vector<std::string> loaded;
    int32_t retryLimit = 2;
    std::vector<int> sleeps;
    Recorder observer;
    std::atomic<bool> stop{false};

    std::unique_ptr<PageFetcher> MakeClient() {
        return std::make_unique<BorrowedFetcher>(fetcherInstance);
    }

    void Run(SearchInputs inputs) {
        RunServices services;
        services.makeClient = [this](int32_t& limit) -> std::unique_ptr<PageFetcher> {
            // The run learns its retry limit through this out parameter, which is set from
            // retryLimit.
            limit = retryLimit;
            return MakeClient();
        };
        services.loadEngine = [this](const std::string& name) {
            loaded.push_back(name);
            return LoadedEngine{scripts.at(name), {}, {}, {}, {}};
        };
        services.sleep = [this](int ms) { sleeps.push_back(ms); };
        RunSearch(inputs, services, observer, stop);
    }
};

SearchInputs Inputs(int depth, std::vector<std::string> engines,
                    std::string site = "site8.example") {
    // With the default site, site8.example is the eighth link of a first page, so it ranks 8.
    return SearchInputs{"red fox", std::move(site), depth, true, std::move(engines)};
}

TEST(RunDriver, DepthBelowThePageStillExaminesTheWholePage) {
    Harness h;
    h.scripts["a"] = Script("a");
    h.fetcher->answers["http://a/?q=red+fox&from=1"] = {Page(1, 10)};
    // Depth 5 is below the page length of 10, yet the hit at rank 8 is still found and no second
    // page is asked for.
    h.Run(Inputs(5, {"a"}));
    EXPECT_EQ(h.fetcher->requests.size(), 1u);
    ASSERT_EQ(h.observer.hits.size(), 1u);
    EXPECT_EQ(h.observer.hits[0].rank, 8);
    EXPECT_EQ(h.observer.hits[0].page, 1);
    EXPECT_EQ(h.observer.hits[0].requestUrl, "http://a/?q=red+fox&from=1");
    EXPECT_EQ(h.observer.captions.front(), "Working ... 0%");
    EXPECT_EQ(h.observer.captions[1], "Working ... 0% a");
    EXPECT_EQ(h.observer.captions.back(), "Done... 100%");
}

TEST(RunDriver, PagesContinueRanksAndProgressIsTruncatedAndClamped) {
    Harness h;
    h.scripts["a"] = Script("a");
    for (int first : {1, 11, 21, 31}) {
        h.fetcher->answers["http://a/?q=red+fox&from=" + std::to_string(first)] = {Page(first, 10)};
    }
    h.Run(Inputs(40, {"a"}, "site2"));
    EXPECT_EQ(h.fetcher->requests.size(), 4u);
    // Worked for depth 40 and pages of 10: progress is 0 at the start, 0 when the engine begins,
    // then 25, 50, 75 and 100 after each page, and 100 when the run is done.
    EXPECT_EQ(h.observer.positions, (std::vector<int>{0, 0, 25, 50, 75, 100, 100}));
    std::vector<int32_t> ranks;
    for (const ResultHit& hit : h.observer.hits) ranks.push_back(hit.rank);
    // Any Match accepts "site2" inside site20 to site29 too: ranks run on across pages.
    EXPECT_EQ(ranks, (std::vector<int32_t>{2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));

    Harness shallow;
    shallow.scripts["a"] = Script("a");
    shallow.fetcher->answers["http://a/?q=red+fox&from=1"] = {Page(1, 10)};
    shallow.Run(Inputs(8, {"a"}));
    EXPECT_EQ(shallow.fetcher->requests.size(), 1u);
    // Depth 8 with a page of 10 puts progress at 100 after one page, since 10 of 8 is clamped.
    EXPECT_EQ(shallow.observer.positions, (std::vector<int>{0, 0, 100, 100}));
    EXPECT_NE(
        std::find(shallow.observer.captions.begin(), shallow.observer.captions.end(), "100% a"),
        shallow.observer.captions.end());
}

TEST(RunDriver, FailedPagesAreRetriedUpToTheLimitThenTheNextEngineRuns) {
    struct Case {
        int32_t retryLimit;
        std::deque<std::string> answers;
        size_t requests;
        std::string caption;
        size_t hits;
    };
    // Traced with limit 2: a 500, then a too-short body, then a good page make three requests and
    // one hit. Three failures in a row leave the last one's reason as the caption, so Minimal data
    // returned stands for the short bodies. With limit 0 the page queued after the time-out is
    // never asked for.
    const Case cases[] = {
        {2, {"!HTTP/1.1 500 Internal Server Error", "short", Page(1, 10)}, 3, "", 1},
        {2,
         {"!HTTP/1.1 500 Internal Server Error", "\r\n\r\n", "short"},
         3,
         "Error: Minimal data returned",
         0},
        {0, {"!Read timed out.", Page(1, 10)}, 1, "Error: Read timed out.", 0},
        {1, {"\n\n", "!x"}, 2, "Error: x", 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.retryLimit = c.retryLimit;
        h.scripts["a"] = Script("a");
        h.scripts["b"] = Script("b");
        h.fetcher->answers["http://a/?q=red+fox&from=1"] = c.answers;
        h.fetcher->answers["http://b/?q=red+fox&from=1"] = {Page(1, 10)};
        h.Run(Inputs(10, {"a", "b"}));
        // Each count adds one for engine b, which runs after every case.
        EXPECT_EQ(h.fetcher->requests.size(), c.requests + 1) << c.caption;
        EXPECT_EQ(h.observer.hits.size(), c.hits + 1) << c.caption;
        auto next =
            std::find(h.observer.captions.begin(), h.observer.captions.end(), "Working ... 0% b");
        ASSERT_NE(next, h.observer.captions.end());
        if (!c.caption.empty()) {
            EXPECT_EQ(*std::prev(next), c.caption);
        }
    }
}

TEST(RunDriver, EmptyFirstUrlAndScriptFaultEndOnlyThatEngine) {
    Harness h;
    h.scripts["empty"] = Script("empty");
    h.scripts["empty"].AString = {};
    h.scripts["empty"].AValue = {};
    h.scripts["broken"] = Script("broken");
    h.scripts["broken"].AIncStart = "*";
    h.scripts["broken"].AIncEnd = "";
    h.scripts["broken"].ANumberInc = false;
    h.scripts["b"] = Script("b");
    h.fetcher->answers["http://broken/?q=red+fox&from=1"] = {"a * b * c </html>"};
    h.fetcher->answers["http://b/?q=red+fox&from=1"] = {Page(1, 10)};
    // The empty engine has no URL pieces and sends no request. The broken engine's page is
    // fetched, and cutting it with a * marker and no end ends in a script fault. Engine b runs all
    // the same.
    h.Run(Inputs(10, {"empty", "broken", "b"}));
    EXPECT_EQ(h.fetcher->requests, (std::vector<std::string>{"http://broken/?q=red+fox&from=1",
                                                             "http://b/?q=red+fox&from=1"}));
    EXPECT_EQ(h.observer.hits.size(), 1u);
    auto next =
        std::find(h.observer.captions.begin(), h.observer.captions.end(), "Working ... 0% b");
    // Asserting that b's caption is not the first one keeps std::prev valid.
    ASSERT_NE(next, h.observer.captions.begin());
    EXPECT_EQ(std::prev(next)->rfind("Error: Script fault in 'broken'", 0), 0u) << *std::prev(next);
}

// A downloaded script's numbers size waits and texts: out of bounds they end that
// engine's turn before its first request, instead of waiting for weeks, not at all, or
// building gigabytes of URL.
TEST(RunDriver, ScriptNumbersOutOfBoundsEndOnlyThatEngine) {
    struct Case {
        int32_t delay, delay2;
        const char* offsetField;
        int32_t offsetValue;
        std::string caption;  // "" when the engine runs
        std::vector<int> sleeps;
    };
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, "", 0, "Delay is 2147483647, outside 0 to 600000 milliseconds", {}},
        {2147483000, 0, "", 0, "Delay is 2147483000, outside 0 to 600000 milliseconds", {}},
        {0, -5, "", 0, "Delay2 is -5, outside 0 to 600000 milliseconds", {}},
        {0,
         0,
         "RandAL",
         INT32_MAX,
         "OffsetValue is 2147483647, outside -2147483648 to 1000 letters",
         {}},
        {600000, 600000, "RandAU", 1000, "", {600000}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.retryLimit = 0;  // the bounded engine's one request finds no page: next engine
        h.scripts["bad"] = Script("bad");
        h.scripts["bad"].Delay = c.delay;
        h.scripts["bad"].Delay2 = c.delay2;
        h.scripts["bad"].OffsetField = c.offsetField;
        h.scripts["bad"].OffsetValue = c.offsetValue;
        // The RandAU piece draws OffsetValue letters into the URL. In the fourth case OffsetField
        // names RandAL, which no piece uses, and it still faults, so the bound is checked on the
        // script itself.
        h.scripts["bad"].AValue[2] = "RandAU";
        h.scripts["b"] = Script("b");
        h.fetcher->answers["http://b/?q=red+fox&from=1"] = {Page(1, 10)};
        h.Run(Inputs(10, {"bad", "b"}));
        SCOPED_TRACE(c.caption);
        // At the bounds the engine runs, and only one 600000 ms wait is asked for.
        EXPECT_EQ(h.sleeps, c.sleeps);
        EXPECT_EQ(h.fetcher->requests.back(), "http://b/?q=red+fox&from=1");
        if (c.caption.empty()) {
            EXPECT_EQ(h.fetcher->requests.size(), 2u);
            EXPECT_EQ(h.fetcher->requests.front().rfind("http://bad/?q=red+fox&from=1", 0), 0u);
            EXPECT_EQ(h.fetcher->requests.front().size(), 28u + 1000u);
            continue;
        }
        EXPECT_EQ(h.fetcher->requests.size(), 1u);
        auto next =
            std::find(h.observer.captions.begin(), h.observer.captions.end(), "Working ... 0% b");
        ASSERT_NE(next, h.observer.captions.begin());
        EXPECT_EQ(*std::prev(next), "Error: Script fault in 'bad': " + c.caption);
    }
}

TEST(RunDriver, StopFinishesThePageInFlightAndRequestsNothingMore) {
    Harness h;
    for (const char* name : {"a", "b", "c"}) h.scripts[name] = Script(name);
    h.fetcher->answers["http://a/?q=red+fox&from=1"] = {Page(1, 10)};
    h.fetcher->answers["http://a/?q=red+fox&from=11"] = {Page(11, 10)};
    // The first request sets stop, so page 1 still yields its hit but page 2 is never asked for.
    // Engines b and c are still loaded yet send nothing, and the run still ends on Done.
    h.fetcher->onRequest = [&](const std::string&) { h.stop = true; };
    h.Run(Inputs(100, {"a", "b", "c"}));
    EXPECT_EQ(h.fetcher->requests.size(), 1u);
    EXPECT_EQ(h.observer.hits.size(), 1u);
    EXPECT_EQ(h.loaded, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(h.observer.captions.back(), "Done... 100%");
}

TEST(RunDriver, EachEngineStartsFromItsOwnScript) {
    // The first engine's next-page link changes its EndKey; the second must not see it.
    Harness h;
    EngineScript linked = Script("a");
    linked.Method1 = false;
    linked.ReverseStartKey = "http://";
    linked.EndKey = "\"";
    h.scripts["a"] = linked;
    h.scripts["b"] = Script("b");
    std::vector<std::string> planB = {"\">Next"};
    RunServices services;
    h.fetcher->answers["http://a/?q=red+fox&from=1"] = {
        Page(1, 10, "<a href=\"http://a/?page=2\">Next</a>")};
    h.fetcher->answers["http://a/?page=2"] = {Page(11, 10)};
    h.fetcher->answers["http://b/?q=red+fox&from=1"] = {Page(1, 10)};
    services.makeClient = [&](int32_t& limit) -> std::unique_ptr<PageFetcher> {
        limit = 0;
        return h.MakeClient();
    };
    // The plan B lines go in the third field of LoadedEngine, and only engine a gets them.
    services.loadEngine = [&](const std::string& name) {
        return LoadedEngine{
            h.scripts.at(name), {}, name == "a" ? planB : std::vector<std::string>{}, {}, {}};
    };
    services.sleep = [](int) {};
    // Calls RunSearch directly instead of Harness::Run, because the harness's loadEngine gives no
    // plan B lines.
    RunSearch(Inputs(20, {"a", "b"}), services, h.observer, h.stop);
    // Engine b asks for two pages, the second one with from=11, built from its own script.
    EXPECT_EQ(
        h.fetcher->requests,
        (std::vector<std::string>{"http://a/?q=red+fox&from=1", "http://a/?page=2",
                                  "http://b/?q=red+fox&from=1", "http://b/?q=red+fox&from=11"}));
}

// The results equal first times third times 100 over second, truncated and held to 0..100. For
// example, 10*3*100/40 = 75, 10*1*100/30 = 33, 10*1*100/8 = 125 is held at 100, and a negative
// result is held at 0.
TEST(RunDriver, ProgressPositionFormula) {
    EXPECT_EQ(ProgressPosition(10, 40, 3), 75);
    EXPECT_EQ(ProgressPosition(10, 8, 1), 100);
    EXPECT_EQ(ProgressPosition(10, 30, 1), 33);
    EXPECT_EQ(ProgressPosition(-10, 30, 1), 0);
    EXPECT_EQ(ProgressPosition(0, 30, 5), 0);
    // Whole results that a double would land just below.
    EXPECT_EQ(ProgressPosition(10, 1000, 29), 29);
    EXPECT_EQ(ProgressPosition(10, 490, 49), 100);
    EXPECT_EQ(ProgressPosition(29, 100, 1), 29);
}

}  // namespace
}  // namespace ks
