// What one bad server can do to a run: answer without end, unpack into gigabytes, never
// answer at all, or keep a request going past a stop. Each case ends the page with a
// FetchError, quickly and with bounded memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "search/http_client.h"
#include "support/gzip.h"
#include "support/http_server.h"
#include "support/silent_server.h"

namespace ks {
namespace {

using test::HttpServer;
using test::SilentServer;

constexpr int32_t kMegabyte = 1024 * 1024;

// The reason a Get fails with, or the body's size when it succeeds; bounded, so a client
// that never comes back fails the test instead of hanging it.
std::string Outcome(HttpClient& client, const std::string& url) {
    auto outcome = std::async(std::launch::async, [&] {
        try {
            return "body of " + std::to_string(client.Get(url).size());
        } catch (const FetchError& e) {
            return std::string(e.what());
        }
    });
    if (outcome.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "no outcome for " << url;
        client.Abort();
    }
    return outcome.get();
}

HttpClientConfig Small(int32_t maxPageSize, int32_t readTimeoutMs = 2000) {
    HttpClientConfig config;
    config.readTimeoutMs = readTimeoutMs;
    config.maxPageSize = maxPageSize;
    return config;
}

// Writes `chunk` again and again until the client hangs up.
void Endless(httplib::Response& res, std::string chunk,
             std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    res.set_chunked_content_provider(
        "text/html", [chunk = std::move(chunk), pause](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(pause);
            return sink.write(chunk.data(), chunk.size());
        });
}

TEST(HttpLimits, BodiesAreCappedAfterDecoding) {
    HttpServer server;
    const std::string bomb = test::Gzip(std::string(16 * kMegabyte, '\0'));
    ASSERT_LT(bomb.size(), 64u * 1024u);
    server.Server().Get("/exact", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kMegabyte, 'x'), "text/html");
    });
    server.Server().Get("/small", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100, 's'), "text/html");
    });
    server.Server().Get("/large", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(3 * kMegabyte, 'x'), "text/html");
    });
    server.Server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        Endless(res, std::string(64 * 1024, 'e'));
    });
    server.Server().Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "text/html");
    });
    struct Case {
        const char* path;
        int32_t maxPageSize;
        std::string outcome;
    };
    const Case cases[] = {
        {"/exact", kMegabyte, "body of " + std::to_string(kMegabyte)},
        {"/large", kMegabyte, "Page larger than 1 MB: transfer stopped"},
        {"/large", 1000, "Page larger than 1000 bytes: transfer stopped"},
        {"/endless", kMegabyte, "Page larger than 1 MB: transfer stopped"},
        {"/bomb", kMegabyte, "Page larger than 1 MB: transfer stopped"},
    };
    for (const Case& c : cases) {
        HttpClient client(Small(c.maxPageSize));
        EXPECT_EQ(Outcome(client, server.Url(c.path)), c.outcome) << c.path;
        // The client stays usable for the engine's next page.
        EXPECT_EQ(Outcome(client, server.Url("/small")), "body of 100") << c.path;
    }
}

TEST(HttpLimits, SilentServersAndEndlessTricklesRunIntoDeadlines) {
    SilentServer silent;
    HttpServer server;
    // A byte every 20 ms: never silent for a read time-out, never done.
    server.Server().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        Endless(res, "t", std::chrono::milliseconds(20));
    });
    const std::string silentHost = "127.0.0.1:" + std::to_string(silent.Port());
    struct Case {
        std::string url;
        std::string outcome;  // the start of the reason
    };
    const Case cases[] = {
        // The request is taken by the system and never answered.
        {"http://" + silentHost + "/", "Read timed out."},
        // The TLS handshake never gets an answer: connecting takes no longer than a read.
        {"https://" + silentHost + "/", "SSL connection timeout"},
        {server.Url("/trickle"), "Request not finished within 2000 ms: transfer stopped"},
    };
    for (const Case& c : cases) {
        HttpClient client(Small(kMegabyte, 200));
        const std::string outcome = Outcome(client, c.url);
        EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << c.url << ": " << outcome;
    }
}

TEST(HttpLimits, AStopLetsTheTransferInFlightFinishWithinOneSecond) {
    HttpServer server;
    std::atomic<bool> stop{false};
    std::atomic<int> arrived{0};
    server.Server().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
        ++arrived;
        Endless(res, "", std::chrono::milliseconds(20));
    });
    server.Server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++arrived;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("answered within the grace period", "text/html");
    });
    struct Case {
        const char* path;
        std::string outcome;
    };
    const Case cases[] = {
        {"/silent", "Stopped"},
        {"/slow", "body of 32"},
    };
    for (const Case& c : cases) {
        stop = false;
        arrived = 0;
        // The read time-out is far off: only the stop can end the silent answer.
        HttpClient client(Small(kMegabyte, 60000));
        client.WatchStop(stop);
        auto outcome =
            std::async(std::launch::async, [&] { return Outcome(client, server.Url(c.path)); });
        while (arrived == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
        EXPECT_EQ(outcome.get(), c.outcome) << c.path;
    }
}

}  // namespace
}  // namespace ks
