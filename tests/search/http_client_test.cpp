#include "search/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/settings_store.h"
#include "support/gzip.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using namespace std::string_literals;
using test::Gzip;
using test::HttpServer;
using Values = std::vector<std::pair<std::string, std::string>>;

// A valid "Network" key, in the order the values are read.
const Values kNetwork = {
    {"HTTPReadTimeout", "30000"},
    {"HTTPHandleRedirects", "TRUE"},
    {"HTTPAllowCookies", "true"},
    {"HTTPPort", "8080"},
    {"HTTPProtocolVersion", "0"},
    {"HTTPRecvBufferSize", "4096"},
    {"HTTPRedirectMaximum", "7"},
    {"HTTPAccept", "text/html"},
    {"HTTPContentLength", "12"},
    {"HTTPContentRangeEnd", "500"},
    {"HTTPContentRangeStart", "100"},
    {"HTTPSendBufferSize", "8192"},
    {"HTTPRetryTimes", "3"},
    {"HTTPMaxPageSize", "1048576"},
    {"ProxyAuth", "TRUE"},
    {"ProxyPassword", "s3cret"},
    {"ProxyPort", "3128"},
    {"ProxyHost", "proxy.example"},
    {"ProxyUsername", "scout"},
};

// Only the first occurrence of the path is replaced, and text without it comes back unchanged, so
// expected messages do not depend on where the temporary directory is.
std::string ReplaceFile(std::string text, const std::string& file) {
    if (size_t at = text.find(file); at != std::string::npos)
        text.replace(at, file.size(), "<file>");
    return text;
}

// Sets every entry named `name` and keeps the list order, which is the read order; a name not in
// the list adds nothing, so a missing key cannot be created this way.
Values With(Values values, const std::string& name, const std::string& text) {
    for (auto& [key, value] : values) {
        if (key == name) value = text;
    }
    return values;
}

// Settings whose "Network" key holds `values`; without values there is no such key.
class NetworkSettings {
public:
    // The File Locations section is always written, so an empty `values` still gives a readable
    // file that merely lacks the Network section.
    explicit NetworkSettings(const Values& values) {
        std::string ini = "[File Locations]\nDataFolder=/tmp\n";
        if (!values.empty()) {
            ini += "[Network]\n";
            for (const auto& [name, value] : values) ini += name + "=" + value + "\n";
        }
        test::WriteFile(m_dir / "settings.ini", ini);
        // The store is built only after the file exists, hence the optional; m_dir is declared
        // first, so it is constructed before m_store and destroyed after it.
        m_store.emplace(m_dir / "settings.ini");
    }
    const SettingsStore& Store() const { return *m_store; }
    std::string File() const { return (m_dir / "settings.ini").string(); }

private:
    test::TempDir m_dir;
    std::optional<SettingsStore> m_store;
};

// Text of the error the config read stops with, the settings file's path written as
// "<file>", or "" when it succeeds.
std::string ConfigFailure(const Values& values, int32_t* retryLimit = nullptr) {
    NetworkSettings settings(values);
    int32_t limit = -1;
    try {
        ReadHttpClientConfig(settings.Store(), retryLimit ? *retryLimit : limit);
    } catch (const SettingsError& e) {
        return "settings: " + ReplaceFile(e.what(), settings.File());
    } catch (const ConversionError& e) {
        return ReplaceFile(e.what(), settings.File());
    }
    return "";
}

// The retry count is dropped and any read error propagates, so this is only for values expected to
// succeed.
HttpClientConfig ConfigOf(const Values& values) {
    NetworkSettings settings(values);
    int32_t retryLimit = 0;
    return ReadHttpClientConfig(settings.Store(), retryLimit);
}

// The retry count does not live in the config; it comes back through `retryLimit`. A protocol
// version of "0" is what sets http10.
TEST(ReadHttpClientConfig, ReadsEveryValue) {
    NetworkSettings settings(kNetwork);
    int32_t retryLimit = 0;
    const HttpClientConfig c = ReadHttpClientConfig(settings.Store(), retryLimit);
    EXPECT_EQ(c.readTimeoutMs, 30000);
    EXPECT_TRUE(c.handleRedirects);
    EXPECT_TRUE(c.allowCookies);
    EXPECT_EQ(c.port, 8080);
    EXPECT_TRUE(c.http10);
    EXPECT_EQ(c.recvBufferSize, 4096);
    EXPECT_EQ(c.redirectMaximum, 7);
    EXPECT_EQ(c.accept, "text/html");
    EXPECT_EQ(c.contentLength, 12);
    EXPECT_EQ(c.rangeEnd, 500);
    EXPECT_EQ(c.rangeStart, 100);
    EXPECT_EQ(c.sendBufferSize, 8192);
    EXPECT_EQ(retryLimit, 3);
    EXPECT_EQ(c.maxPageSize, 1048576);
    EXPECT_TRUE(c.proxyAuth);
    EXPECT_EQ(c.proxyPassword, "s3cret");
    EXPECT_EQ(c.proxyPort, 3128);
    EXPECT_EQ(c.proxyHost, "proxy.example");
    EXPECT_EQ(c.proxyUsername, "scout");
}

// Every number starts bad, so each read fails on the earliest one. The first pass fails on
// HTTPReadTimeout; setting it to "1" moves the failure to HTTPPort, and so on down the list. "1"
// also passes the later range checks (time-out and page size at least 1, retries at least 0), so
// the final read succeeds.
TEST(ReadHttpClientConfig, NumbersAreReadInOrderAndTheFirstBadOneStopsTheRead) {
    const std::vector<std::string> numbers = {
        "HTTPReadTimeout",     "HTTPPort",          "HTTPProtocolVersion", "HTTPRecvBufferSize",
        "HTTPRedirectMaximum", "HTTPContentLength", "HTTPContentRangeEnd", "HTTPContentRangeStart",
        "HTTPSendBufferSize",  "HTTPRetryTimes",    "HTTPMaxPageSize",     "ProxyPort"};
    Values values = kNetwork;
    for (const std::string& name : numbers) values = With(values, name, "bad" + name);
    // Repair the values one at a time: each read must stop at the next one in order.
    for (const std::string& name : numbers) {
        EXPECT_EQ(ConfigFailure(values), "'bad" + name + "' is not a valid integer value for " +
                                             name + " in [Network] of <file>");
        values = With(values, name, "1");
    }
    EXPECT_EQ(ConfigFailure(values), "");
}

// The error cases stop at different points, which the retry count shows. Case 1: with no Network
// key, a missing value reads as empty text and fails on the first number. Case 3: a bad ProxyPort
// is ignored when ProxyAuth is off. Case 4: with ProxyAuth on, it fails after the retry count of 3
// is already written. A time-out of 0 is rejected before HTTPRetryTimes is reached (-1), and a
// page size of 0 after it (3).
TEST(ReadHttpClientConfig, FailuresAndProxySwitch) {
    struct Case {
        const char* what;
        Values values;
        std::string failure;
        int32_t retryLimit;  // -1: HTTPRetryTimes was not reached
    };
    const Case cases[] = {
        {"no Network key",
         {},
         "'' is not a valid integer value for HTTPReadTimeout in [Network] of <file>",
         -1},
        {"empty number", With(kNetwork, "HTTPRecvBufferSize", ""),
         "'' is not a valid integer value for HTTPRecvBufferSize in [Network] of <file>", -1},
        {"bad ProxyPort, ProxyAuth off",
         With(With(kNetwork, "ProxyAuth", "FALSE"), "ProxyPort", "x"), "", 3},
        // The values before the bad ProxyPort are taken already.
        {"bad ProxyPort, ProxyAuth on", With(kNetwork, "ProxyPort", "x"),
         "'x' is not a valid integer value for ProxyPort in [Network] of <file>", 3},
        // A time-out or page size of 0 would be no limit at all; a negative retry count
        // would skip every engine.
        {"no read time-out", With(kNetwork, "HTTPReadTimeout", "0"),
         "settings: HTTPReadTimeout in [Network] of <file> is 0: it must be 1 or more "
         "milliseconds",
         -1},
        {"negative read time-out", With(kNetwork, "HTTPReadTimeout", "-30"),
         "settings: HTTPReadTimeout in [Network] of <file> is -30: it must be 1 or more "
         "milliseconds",
         -1},
        {"negative retry count", With(kNetwork, "HTTPRetryTimes", "-1"),
         "settings: HTTPRetryTimes in [Network] of <file> is -1: it must be 0 or more", -1},
        {"no page size", With(kNetwork, "HTTPMaxPageSize", "0"),
         "settings: HTTPMaxPageSize in [Network] of <file> is 0: it must be 1 or more bytes", 3},
    };
    for (const Case& c : cases) {
        // Reset before every case, so a read that stops before HTTPRetryTimes leaves -1 and does
        // not carry over the last case's value.
        int32_t retryLimit = -1;
        EXPECT_EQ(ConfigFailure(c.values, &retryLimit), c.failure) << c.what;
        EXPECT_EQ(retryLimit, c.retryLimit) << c.what;
    }

    // A settings file from before the page size limit gets the default.
    EXPECT_EQ(ConfigOf(With(kNetwork, "HTTPMaxPageSize", "")).maxPageSize, kDefaultMaxPageSize);

    // With ProxyAuth not "true", the proxy host, user, password and port are left empty or 0, even
    // though the key holds values for them.
    const HttpClientConfig direct = ConfigOf(With(kNetwork, "ProxyAuth", "no"));
    EXPECT_FALSE(direct.proxyAuth);
    EXPECT_EQ(direct.proxyHost, "");
    EXPECT_EQ(direct.proxyUsername, "");
    EXPECT_EQ(direct.proxyPassword, "");
    EXPECT_EQ(direct.proxyPort, 0);
}

// Only "true" in any letter case switches a flag on; "yes", "1" and empty all read as false, and
// the same rule holds for all three switches.
TEST(ReadHttpClientConfig, SwitchesAreTrueOnlyForTrueInAnyCase) {
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", true}, {"TRUE", true},
                                                  {"yes", false}, {"1", false},   {"", false}};
    for (const auto& [text, expected] : cases) {
        Values values = With(kNetwork, "HTTPHandleRedirects", text);
        values = With(values, "HTTPAllowCookies", text);
        values = With(values, "ProxyAuth", text);
        const HttpClientConfig c = ConfigOf(values);
        EXPECT_EQ(c.handleRedirects, expected) << text;
        EXPECT_EQ(c.allowCookies, expected) << text;
        EXPECT_EQ(c.proxyAuth, expected) << text;
    }
}

// Makes a server handler wait until the test lets it go, so a slow answer needs no sleep.
class Gate {
public:
    // The flag is set under the lock before notify_all, so a waiter that checks it later still
    // sees it; nothing ever closes the gate again.
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Bounded, so a failed test cannot keep the server from stopping.
    bool Wait() {
        std::unique_lock lock(m_mutex);
        // The predicate also covers an Open that came before Wait. After 10 seconds it returns
        // false rather than blocking on.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// What a handler saw of a request, read by the test after the answer came back.
struct Seen {
    std::mutex mutex;
    std::vector<httplib::Request> requests;

    void Add(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        requests.push_back(req);
    }
    httplib::Request Last() {
        std::lock_guard lock(mutex);
        // An empty list gives a default Request rather than failing, so a missing request shows up
        // as failed header checks.
        return requests.empty() ? httplib::Request() : requests.back();
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return requests.size();
    }
};

std::string Header(const httplib::Request& req, const char* name) {
    return req.has_header(name) ? req.get_header_value(name) : "<none>";
}

// A config that changes nothing a test does not ask for.
HttpClientConfig Plain() {
    HttpClientConfig config;
    config.readTimeoutMs = 5000;
    return config;
}

// Returns the FetchError text, or "<no failure>" when Get returns normally; any other exception
// type propagates to the test.
std::string FailureOf(HttpClient& client, const std::string& url) {
    try {
        client.Get(url);
    } catch (const FetchError& e) {
        return e.what();
    }
    return "<no failure>";
}

// /echo records each request; /held records nothing, signals its arrival and then blocks on the
// gate. A std::promise can be set only once, so each test may request /held at most once.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        m_server.Server().Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            m_seen.Add(req);
            // Long enough for every byte range the tests ask for.
            res.set_content(std::string(1000, 'x'), "text/plain");
        });
        m_server.Server().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            // Lets a test know the request is inside the server before it acts, such as calling
            // Abort while the transfer is in flight.
            m_arrived.set_value();
            m_release.Wait();
            res.set_content("late answer", "text/plain");
        });
    }
    // Lets a held handler finish before the server stops.
    void TearDown() override { m_release.Open(); }

    // m_server is declared last, so it is destroyed first and stops while m_seen, m_arrived and
    // m_release, which its handlers use, still exist.
    Seen m_seen;
    std::promise<void> m_arrived;
    Gate m_release;
    HttpServer m_server;
};

// Case 1: both range ends are 0, so no Range is sent. Case 2: start 100 with end 0 gives an
// open-ended "bytes=100-". Case 3: start 0 with end 500 gives "bytes=0-500". An empty Accept sends
// no Accept header. A GET never carries Content-Length, even with contentLength set to 1234.
TEST_F(HttpClientTest, SendsFixedAndConfiguredHeaders) {
    struct Case {
        std::string accept;
        int32_t rangeStart, rangeEnd;
        std::string expectedAccept, expectedRange;
    };
    const Case cases[] = {
        {"text/html", 0, 0, "text/html", "<none>"},
        {"", 100, 0, "<none>", "bytes=100-"},
        {"*/*", 0, 500, "*/*", "bytes=0-500"},
    };
    for (const Case& c : cases) {
        HttpClientConfig config = Plain();
        config.accept = c.accept;
        config.rangeStart = c.rangeStart;
        config.rangeEnd = c.rangeEnd;
        config.contentLength = 1234;
        HttpClient client(config);
        client.Get(m_server.Url("/echo"));
        const httplib::Request req = m_seen.Last();
        SCOPED_TRACE(c.accept + " " + c.expectedRange);
        EXPECT_EQ(req.method, "GET");
        EXPECT_EQ(Header(req, "Accept"), c.expectedAccept);
        EXPECT_EQ(Header(req, "Range"), c.expectedRange);
        EXPECT_EQ(Header(req, "User-Agent"), kUserAgent);
        EXPECT_EQ(Header(req, "Accept-Encoding"), "*");
        EXPECT_EQ(Header(req, "Content-Length"), "<none>");
    }
}

// The config comes from a settings file, not Plain, so the version text goes through
// ReadHttpClientConfig. Only "0" selects HTTP/1.0; "2" and "11" fall back to 1.1.
TEST_F(HttpClientTest, ProtocolVersionSettingPicksHttp10OnlyForZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "HTTP/1.0"}, {"1", "HTTP/1.1"}, {"2", "HTTP/1.1"}, {"11", "HTTP/1.1"}};
    for (const auto& [setting, expected] : cases) {
        Values values = With(kNetwork, "HTTPProtocolVersion", setting);
        // With ProxyAuth off, the request goes to the test server and not to the proxy host in
        // kNetwork; the zeroed range means no Range header is sent.
        values = With(values, "ProxyAuth", "FALSE");
        values = With(values, "HTTPContentRangeStart", "0");
        values = With(values, "HTTPContentRangeEnd", "0");
        HttpClient client(ConfigOf(values));
        client.Get(m_server.Url("/echo"));
        EXPECT_EQ(m_seen.Last().version, expected) << setting;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenOnAndUpToTheMaximum) {
    // /hop3 -> /hop2 -> /hop1 -> /landing: three redirects.
    for (int hop = 1; hop <= 3; ++hop) {
        // Each hop redirects to the one below, and hop 1 to /landing, so /hop3 needs exactly three
        // redirects.
        const std::string next = hop == 1 ? "/landing" : "/hop" + std::to_string(hop - 1);
        m_server.Server().Get(
            "/hop" + std::to_string(hop),
            [next](const httplib::Request&, httplib::Response& res) { res.set_redirect(next); });
    }
    m_server.Server().Get("/landing", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("landed here", "text/plain");
    });
    struct Case {
        bool follow;
        int32_t maximum;
        std::string outcome;
    };
    // A maximum of 3 is just enough for three hops, while 2 fails with that text. With following
    // off, the first 302 answer becomes the error, reported as its status line.
    const Case cases[] = {
        {true, 3, "landed here"},
        {true, 10, "landed here"},
        {true, 2, "Maximum (2) redirects followed"},
        {false, 10, "HTTP/1.1 302 Found"},
    };
    for (const Case& c : cases) {
        HttpClientConfig config = Plain();
        config.handleRedirects = c.follow;
        config.redirectMaximum = c.maximum;
        HttpClient client(config);
        std::string outcome;
        try {
            outcome = client.Get(m_server.Url("/hop3"));
        } catch (const FetchError& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome) << c.follow << " " << c.maximum;
    }
}

// /missing has no handler, so the test server itself answers 404.
TEST_F(HttpClientTest, ErrorAnswersFailWithTheirStatusLine) {
    m_server.Server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("a long enough error page", "text/html");
    });
    m_server.Server().Get("/to-broken", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/broken", 301);
    });
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/broken", "HTTP/1.1 500 Internal Server Error"},
        {"/missing", "HTTP/1.1 404 Not Found"},
        // The reason is the final answer's, not the redirect's.
        {"/to-broken", "HTTP/1.1 500 Internal Server Error"},
    };
    HttpClientConfig config = Plain();
    config.handleRedirects = true;
    config.redirectMaximum = 5;
    // One client serves every case, so the final /echo fetch checks that earlier failures left it
    // in a working state.
    HttpClient client(config);
    for (const Case& c : cases) EXPECT_EQ(FailureOf(client, m_server.Url(c.path)), c.reason);
    // A failure leaves the client usable for the next page.
    EXPECT_EQ(client.Get(m_server.Url("/echo")), std::string(1000, 'x'));
}

// The server is started and destroyed within the block, so its port no longer accepts connections
// when the client tries it.
TEST_F(HttpClientTest, RefusedConnectionFailsWithCurlsReason) {
    int closedPort = 0;
    {
        HttpServer gone;
        closedPort = gone.Port();
    }
    HttpClient client(Plain());
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    const std::string reason = FailureOf(client, url);
    // rfind at position 0 is a prefix test; curl's message may carry more text after the port.
    EXPECT_EQ(reason.rfind("Failed to connect to 127.0.0.1 port " + std::to_string(closedPort), 0),
              0u)
        << reason;
}

TEST_F(HttpClientTest, BodiesAreDecodedAndSevenBit) {
    struct Case {
        const char* what;
        std::string body;
        const char* encoding;
        std::string expected;
    };
    // The expected bytes match the input with the top bit cleared: 0xE9 becomes 0x69 'i', 0xFF
    // becomes 0x7F and 0x80 becomes 0. The s suffix keeps that trailing zero byte, which a plain C
    // string would end at.
    const Case cases[] = {
        {"plain, high bit", "caf\xE9 \xFF\x80", nullptr, "cafi \x7F\0"s},
        {"gzip", Gzip("<html>decoded page</html>"), "gzip", "<html>decoded page</html>"},
        // The filter applies to the decoded bytes, not to the compressed ones.
        {"gzip, high bit", Gzip("r\xE9sum\xE9"), "gzip", "risumi"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Paths are numbered by index so each case has its own route; the handlers read `cases` by
        // reference while this test runs.
        m_server.Server().Get("/body" + std::to_string(i),
                              [&c](const httplib::Request&, httplib::Response& res) {
                                  if (c.encoding) res.set_header("Content-Encoding", c.encoding);
                                  res.set_content(c.body, "application/octet-stream");
                              });
    }
    HttpClient client(Plain());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(client.Get(m_server.Url("/body" + std::to_string(i))), cases[i].expected)
            << cases[i].what;
    }
}

// The first request has no cookie yet. The repeat to /engine-a carries it back, and so does
// /engine-b, because the cookie's Path=/ covers both. With cookies off, none of the three requests
// sends one.
TEST_F(HttpClientTest, CookiesComeBackOnEveryEngineOnlyWhenAllowed) {
    m_server.Server().Get("/engine-a/search",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              m_seen.Add(req);
                              res.set_header("Set-Cookie", "session=abc123; Path=/");
                              res.set_content("first engine page", "text/html");
                          });
    m_server.Server().Get("/engine-b/search",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              m_seen.Add(req);
                              res.set_content("second engine page", "text/html");
                          });
    for (const bool allowed : {true, false}) {
        HttpClientConfig config = Plain();
        config.allowCookies = allowed;
        HttpClient client(config);
        client.Get(m_server.Url("/engine-a/search"));
        client.Get(m_server.Url("/engine-a/search"));
        client.Get(m_server.Url("/engine-b/search"));
        const std::string expected = allowed ? "session=abc123" : "<none>";
        // Locks m_seen directly to read all three requests together; the list is cleared so the
        // second pass counts from zero.
        std::lock_guard lock(m_seen.mutex);
        ASSERT_EQ(m_seen.requests.size(), 3u);
        EXPECT_EQ(Header(m_seen.requests[0], "Cookie"), "<none>") << allowed;
        EXPECT_EQ(Header(m_seen.requests[1], "Cookie"), expected) << allowed;
        EXPECT_EQ(Header(m_seen.requests[2], "Cookie"), expected) << allowed;
        m_seen.requests.clear();
    }
}

// Six bytes 50 ms apart take about 300 ms in all, more than the 250 ms time-out, yet no gap
// exceeds 50 ms. The fetch succeeds only if the time-out restarts with each byte.
TEST_F(HttpClientTest, ReadTimeOutCountsFromTheLastByteReceived) {
    // Six bytes 50 ms apart: longer in all than the time-out, never silent that long.
    m_server.Server().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // `offset` is the number of bytes already written, so the stream ends after the sixth
            // "t".
            if (offset >= 6) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sink.write("t", 1);
            return true;
        });
    });
    HttpClientConfig config = Plain();
    config.readTimeoutMs = 250;
    HttpClient client(config);
    EXPECT_EQ(client.Get(m_server.Url("/trickle")), "tttttt");

    // /held sends nothing until TearDown opens the gate, so the 100 ms time-out must end the wait.
    config.readTimeoutMs = 100;
    HttpClient impatient(config);
    EXPECT_EQ(FailureOf(impatient, m_server.Url("/held")), "Read timed out.");
}

// The 60 s time-out rules out a time-out as the cause. The test waits for /held to be reached
// before calling Abort from this thread. Afterwards /echo also fails, and m_seen stays at 0
// because /held records nothing and /echo is never reached.
TEST_F(HttpClientTest, AbortEndsTheTransferInFlightAndEveryLaterOne) {
    HttpClientConfig config = Plain();
    config.readTimeoutMs = 60000;  // only Abort() can end the wait within the test
    HttpClient client(config);
    std::future<std::string> outcome =
        std::async(std::launch::async, [&] { return FailureOf(client, m_server.Url("/held")); });
    ASSERT_EQ(m_arrived.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    client.Abort();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(outcome.get(), "Transfer aborted");
    EXPECT_EQ(FailureOf(client, m_server.Url("/echo")), "Transfer aborted");
    EXPECT_EQ(m_seen.Count(), 0u);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps any old value so the destructor can restore it, or unset the variable if there was
    // none; the third setenv argument overwrites an existing value.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes a string
    // literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

// The proxy server answers every path, so the ".invalid" host is never resolved; the request
// reaches the proxy with the full URL as its target. The same config is changed from block to
// block.
TEST_F(HttpClientTest, ProxyGetsAbsoluteTargetAndBasicCredentialsOnlyWithProxyAuth) {
    Seen proxied;
    HttpServer proxy;
    proxy.Server().Get(".*", [&proxied](const httplib::Request& req, httplib::Response& res) {
        proxied.Add(req);
        res.set_content("answer from the proxy", "text/html");
    });
    HttpClientConfig config = Plain();
    config.proxyAuth = true;
    config.proxyHost = "127.0.0.1";
    config.proxyPort = proxy.Port();
    config.proxyUsername = "scout";
    config.proxyPassword = "s3cret";
    {
        HttpClient client(config);
        EXPECT_EQ(client.Get("http://engine.invalid/search?q=kestrel"), "answer from the proxy");
        const httplib::Request req = proxied.Last();
        EXPECT_EQ(req.target, "http://engine.invalid/search?q=kestrel");
        EXPECT_EQ(Header(req, "Proxy-Authorization"), "Basic c2NvdXQ6czNjcmV0");  // scout:s3cret
        EXPECT_EQ(Header(req, "User-Agent"), kUserAgent);
    }
    {
        // An empty user name still sends the credentials.
        config.proxyUsername = "";
        HttpClient client(config);
        client.Get("http://engine.invalid/");
        EXPECT_EQ(Header(proxied.Last(), "Proxy-Authorization"), "Basic OnMzY3JldA==");  // :s3cret
    }
    {
        // Without ProxyAuth the request goes straight to the server, past any proxy the
        // environment names.
        ScopedEnv env("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()));
        config.proxyAuth = false;
        HttpClient client(config);
        EXPECT_EQ(client.Get(m_server.Url("/echo")), std::string(1000, 'x'));
        EXPECT_EQ(Header(m_seen.Last(), "Proxy-Authorization"), "<none>");
        // Still 2 from the earlier blocks: the http_proxy variable points at the proxy, yet the
        // third request did not pass through it.
        EXPECT_EQ(proxied.Count(), 2u);
    }
}

}  // namespace
}  // namespace ks
