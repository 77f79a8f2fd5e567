// Whole runs against a real HTTP server on 127.0.0.1: the run driver with the real client,
// real settings and real page answers, including failures the network produces.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "search/run_driver.h"
#include "support/http_server.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::HttpServer;
using test::LocalEngine;
using test::ResultPage;
using test::TempDir;

// Fixture for one test. It holds a fresh temporary directory, a settings file in it and a local
// HTTP server, plus the engine scripts a run may load. Route records what the server received, and
// the tests compare those records and the Recorder's events after Run returns.
class RunHttpTest : public ::testing::Test {
protected:
    // The body runs after every member is built, so dir already exists when the settings file is
    // opened or created from the shipped one. A read timeout of 3000 ms and a retry limit of 2 are
    // the starting point; tests overwrite them before calling Run.
    RunHttpTest() {
        settings.emplace(SettingsStore::OpenOrCreate(dir / "settings.ini", ShippedSettingsFile()));
        SetNetwork("HTTPReadTimeout", "3000");
        SetNetwork("HTTPRetryTimes", "2");
    }

    // Writes into the [Network] section of this test's settings file. The client factory in Run
    // reads the settings each time it is called, so a write between two Runs changes the second
    // one.
    void SetNetwork(const std::string& name, const std::string& value) {
        settings->Write("Network", name, value);
    }

    // Records every request's target (path and query, still encoded) as the server saw it.
    void Route(const std::string& path,
               std::function<void(const httplib::Request&, httplib::Response&)> answer) {
        // The target and Cookie header are recorded before the answer is built. A request whose
        // answer later fails, drops or times out is therefore still counted.
        server.Server().Get(
            path, [this, answer](const httplib::Request& request, httplib::Response& response) {
                {
                    // Handlers run on the server's own threads while the test thread reads the
                    // vectors, so both appends happen under one lock.
                    std::lock_guard<std::mutex> lock(mutex);
                    requests.push_back(request.target);
                    cookies.push_back(request.get_header_value("Cookie"));
                }
                answer(request, response);
            });
    }

    // Runs one search synchronously on the test thread with the shared stop flag, so every
    // expectation after it sees a finished run.
    void Run(const std::string& term, int depth, const std::vector<std::string>& engines) {
        SearchInputs inputs{term, "fox.test", depth, true, engines};
        RunServices services;
        // retryLimit is handed by reference to ReadHttpClientConfig together with the settings, so
        // the limit the driver works with comes from the settings file.
        services.makeClient = [this](int32_t& retryLimit) -> std::unique_ptr<PageFetcher> {
            return std::make_unique<HttpClient>(ReadHttpClientConfig(*settings, retryLimit));
        };
        // scripts.at throws for an engine name the test did not set up. startKeyPlanB[name]
        // inserts an empty list for engines that have none.
        services.loadEngine = [this](const std::string& name) {
            return LoadedEngine{scripts.at(name), {}, startKeyPlanB[name], {}, {}};
        };
        RunSearch(inputs, services, observer, stop);
    }

    // Keeps captions and hits in the order they arrive and ignores progress.
    struct Recorder : RunObserver {
        void SetCaption(const std::string& caption) override { captions.push_back(caption); }
        void SetProgress(int) override {}
        void ResultFound(const ResultHit& hit) override { hits.push_back(hit); }
        std::vector<std::string> captions;
        std::vector<ResultHit> hits;
    };

    // Reduces the hits to (rank, page) pairs in arrival order, which is the shape most
    // expectations compare.
    std::vector<std::pair<int, int>> RankPages() const {
        std::vector<std::pair<int, int>> found;
        for (const ResultHit& hit : observer.hits) found.emplace_back(hit.rank, hit.page);
        return found;
    }

    TempDir dir;
    std::optional<SettingsStore> settings;
    HttpServer server;
    std::map<std::string, EngineScript> scripts;
    std::map<std::string, std::vector<std::string>> startKeyPlanB;
    Recorder observer;
    // Handed to RunSearch; a route handler can set it to stand for Stop being pressed while a page
    // is on its way.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    // Guarded by mutex. Both vectors hold one entry per request, in the order the server received
    // them.
    std::vector<std::string> requests;
    std::vector<std::string> cookies;
};

TEST_F(RunHttpTest, PagesByBPiecesAndByNextPageLinkRecordRanksAndPages) {
    // The "first" parameter is the rank the page starts at. With a depth of 25, pages start at 1,
    // 11 and 21, which puts the hits at 3, 15 and 27 on pages 1 to 3. A fourth request for
    // first=31 is never sent, so 35 is not reported.
    Route("/paged", [](const httplib::Request& request, httplib::Response& response) {
        const int first =
            request.has_param("first") ? std::stoi(request.get_param_value("first")) : 1;
        response.set_content(ResultPage(first, 10, {3, 15, 27, 35}), "text/html");
    });
    Route("/linked", [this](const httplib::Request& request, httplib::Response& response) {
        // Page p starts at rank p*10-9, so rank 12 lies on page 2. Only pages 1 and 2 carry a Next
        // link, so the driver stops after page 3.
        const int page = request.has_param("p") ? std::stoi(request.get_param_value("p")) : 1;
        const std::string next =
            "<a href=\"" + server.Url("/linked?p=" + std::to_string(page + 1)) + "\">Next</a>";
        response.set_content(ResultPage(page * 10 - 9, 10, {12}, page < 3 ? next : ""),
                             "text/html");
    });
    scripts["paged"] = LocalEngine(server, "paged");
    scripts["linked"] = LocalEngine(server, "linked");
    scripts["linked"].Method1 = false;
    scripts["linked"].ReverseStartKey = "http://";
    scripts["linked"].EndKey = "\"";
    startKeyPlanB["linked"] = {"\">Next"};

    // The term contains a space and an ampersand. The expected targets show them encoded as + and
    // %26.
    Run("fish & chips", 25, {"paged", "linked"});
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "/paged?q=fish+%26+chips", "/paged?q=fish+%26+chips&first=11",
                            "/paged?q=fish+%26+chips&first=21", "/linked?q=fish+%26+chips",
                            "/linked?p=2", "/linked?p=3"}));
    EXPECT_EQ(RankPages(), (std::vector<std::pair<int, int>>{{3, 1}, {15, 2}, {27, 3}, {12, 2}}));
    // requestUrl is the page that held the hit. For rank 12 that is the followed link to page 2,
    // not the first query.
    EXPECT_EQ(observer.hits[0].requestUrl, server.Url("/paged?q=fish+%26+chips"));
    EXPECT_EQ(observer.hits[3].requestUrl, server.Url("/linked?p=2"));
    EXPECT_EQ(observer.captions.back(), "Done... 100%");
}

TEST_F(RunHttpTest, FailedPagesAreRetriedAndTheLimitEndsOnlyThatEngine) {
    std::atomic<int> calls{0};
    // calls++ picks the answer per request: a 500, a body cut off after its headers promised 1000
    // bytes, a tiny body, an answer delayed by 800 ms, and then a good page.
    Route("/flaky", [&](const httplib::Request&, httplib::Response& response) {
        switch (calls++) {
            case 0:
                response.status = 500;
                response.set_content("broken", "text/plain");
                break;
            case 1:  // the connection drops in the middle of the body
                response.set_content_provider(
                    1000, "text/html", [](size_t, size_t, httplib::DataSink&) { return false; });
                break;
            case 2:
                response.set_content("\r\n\r\ntiny", "text/html");
                break;
            case 3:
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                [[fallthrough]];
            default:
                response.set_content(ResultPage(1, 10, {4}), "text/html");
        }
    });
    Route("/steady", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ResultPage(1, 10, {2}), "text/html");
    });
    scripts["flaky"] = LocalEngine(server, "flaky");
    scripts["steady"] = LocalEngine(server, "steady");
    // 300 ms is shorter than case 3's 800 ms sleep, so that answer times out.
    SetNetwork("HTTPReadTimeout", "300");
    SetNetwork("HTTPRetryTimes", "2");

    Run("fox", 10, {"flaky", "steady"});
    // 500, dropped, short: the third failure exceeds the limit of 2 on the next iteration.
    EXPECT_EQ(calls.load(), 3);
    auto next =
        std::find(observer.captions.begin(), observer.captions.end(), "Working ... 0% steady");
    ASSERT_NE(next, observer.captions.end());
    // The third failure, the tiny body, is the last caption of the flaky engine before steady's
    // turn starts.
    EXPECT_EQ(*std::prev(next), "Error: Minimal data returned");
    // Captions 0 and 1 come before the first failure. The plain status line is shown while a retry
    // is still allowed.
    EXPECT_EQ(observer.captions[2], "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(RankPages(), (std::vector<std::pair<int, int>>{{2, 1}}));

    // With a limit of 4 the time-out is retried too and the fifth answer is used.
    observer = {};
    requests.clear();
    calls = 0;
    // Four retries allow five requests: four failures, including the read time-out, and then the
    // good page with rank 4.
    SetNetwork("HTTPRetryTimes", "4");
    Run("fox", 10, {"flaky"});
    EXPECT_EQ(calls.load(), 5);
    EXPECT_NE(std::find(observer.captions.begin(), observer.captions.end(), "Read timed out."),
              observer.captions.end());
    EXPECT_EQ(RankPages(), (std::vector<std::pair<int, int>>{{4, 1}}));

    // With a limit of 0 a failed page is not asked for again.
    observer = {};
    calls = 0;
    // Without retries the first 500 ends the engine, and its caption then carries the "Error: "
    // prefix.
    SetNetwork("HTTPRetryTimes", "0");
    Run("fox", 10, {"flaky"});
    EXPECT_EQ(calls.load(), 1);
    EXPECT_NE(std::find(observer.captions.begin(), observer.captions.end(),
                        "Error: HTTP/1.1 500 Internal Server Error"),
              observer.captions.end());
}

TEST_F(RunHttpTest, StopDuringARequestFinishesThatPageAndAsksForNothingMore) {
    Route("/slow", [this](const httplib::Request&, httplib::Response& response) {
        // The flag is set inside the handler, before the answer is sent. The driver still takes
        // rank 6 from this page but asks for no second page and never starts "other", even with a
        // depth of 100.
        stop = true;  // pressed while this page is on its way
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        response.set_content(ResultPage(1, 10, {6}), "text/html");
    });
    Route("/other", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ResultPage(1, 10, {1}), "text/html");
    });
    scripts["slow"] = LocalEngine(server, "slow");
    scripts["other"] = LocalEngine(server, "other");
    Run("fox", 100, {"slow", "other"});
    EXPECT_EQ(requests, std::vector<std::string>{"/slow?q=fox"});
    EXPECT_EQ(RankPages(), (std::vector<std::pair<int, int>>{{6, 1}}));
    EXPECT_EQ(observer.captions.back(), "Done... 100%");
}

TEST_F(RunHttpTest, EnginesOfOneRunShareCookies) {
    Route("/first", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "consent=yes; Path=/");
        response.set_content(ResultPage(1, 10, {}), "text/html");
    });
    Route("/second", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ResultPage(1, 10, {}), "text/html");
    });
    scripts["first"] = LocalEngine(server, "first");
    scripts["second"] = LocalEngine(server, "second");
    SetNetwork("HTTPAllowCookies", "TRUE");
    Run("fox", 10, {"first", "second"});
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[1], "consent=yes");

    // requests is not cleared here, only cookies, so index 1 again refers to the second request of
    // this run.
    cookies.clear();
    SetNetwork("HTTPAllowCookies", "FALSE");
    Run("fox", 10, {"first", "second"});
    EXPECT_EQ(cookies[1], "");
}

TEST_F(RunHttpTest, UnreadableSettingAbandonsTheRunBeforeAnyRequest) {
    Route("/any", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ResultPage(1, 10, {1}), "text/html");
    });
    scripts["any"] = LocalEngine(server, "any");
    // A value that is not an integer makes reading the client settings throw, and the run is
    // abandoned before any request is sent.
    SetNetwork("HTTPRetryTimes", "two");
    EXPECT_THROW(
        {
            try {
                Run("fox", 10, {"any"});
            } catch (const ConversionError& e) {
                // rfind at position 0 is a prefix test. The message goes on to name the settings
                // file's absolute path, so only its leading "/" is fixed.
                EXPECT_EQ(std::string(e.what()).rfind("'two' is not a valid integer value for "
                                                      "HTTPRetryTimes in [Network] of /",
                                                      0),
                          0u)
                    << e.what();
                // Rethrows after checking the message so that EXPECT_THROW still sees a
                // ConversionError.
                throw;
            }
        },
        ConversionError);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
}  // namespace ks
