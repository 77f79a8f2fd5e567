// The shipped Brave Search API engine against a local replay of the API's documented answer
// (tests/data/api/brave-web-search.json: the web search response model, compact as the API
// sends it), with its host pointed at the local server.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/app_paths.h"
#include "platform/settings_store.h"
#include "scratch_settings.h"
#include "support/http_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunProcess;
using test::TempDir;
using test::WriteFile;

constexpr const char* kEngine = "Brave Search API";
constexpr const char* kKey = "BSAk3yThatMustNeverShow42";
const std::string kShipped = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";
const std::string kAnswer = std::string(KS_SOURCE_DIR) + "/tests/data/api/brave-web-search.json";

// Replaces every occurrence and resumes the search past the inserted text, so a replacement that
// contains `from` is not matched again: "a/b" with "/" to "\/" becomes "a\/b", and the next search
// starts at 1 + 2 = 3 and finds nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What the replay server saw of the last request.
struct SeenRequest {
    std::string token;
    std::string accept;
    std::string query;
    std::string keyParam;
};

class CliApiEngine : public ::testing::Test {
protected:
    // The settings file and the engine both live in the per-test folder, so each test starts
    // without a key.
    CliApiEngine() {
        test::ScratchSettings(m_dir.Path());
        // The handler runs on the server's thread, while the test reads m_seen through Seen() on
        // its own thread; m_mutex guards both sides.
        m_server.Server().Get("/res/v1/web/search", [this](const httplib::Request& request,
                                                           httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_seen = {request.get_header_value("X-Subscription-Token"),
                      request.get_header_value("Accept"), request.get_param_value("q"),
                      request.get_param_value("key")};
            // The key is accepted either in the subscription header or as a "key" query parameter;
            // anything else gets a 401 with an error body, which the wrong-key test relies on.
            if (m_seen.token != kKey && m_seen.keyParam != kKey) {
                response.status = 401;
                response.set_content(
                    R"({"type":"ErrorResponse","error":{"code":"SUBSCRIPTION_TOKEN_INVALID",)"
                    R"("detail":"The provided subscription token is invalid.","status":401}})",
                    "application/json");
                return;
            }
            response.set_content(ReadFile(kAnswer), "application/json");
        });
        AddEngine(LocalScript());
    }

    // The shipped script, asking the local replay instead of the API's host, without the
    // pause before each request.
    std::string LocalScript() {
        const std::string shipped =
            ReadFile(std::string(KS_SOURCE_DIR) + "/catalogue/engines/brave-search-api.engine");
        // If the shipped text does not hold exactly these two Delay lines, Replaced leaves them
        // unchanged and the script keeps its pauses.
        return Replaced(Replaced(shipped, "https://api.search.brave.com", m_server.Url("")),
                        "Delay = 1000\nDelay2 = 1500", "Delay = 0");
    }

    void AddEngine(const std::string& text) {
        WriteFile(m_dir / "api.engine", text);
        // The engine is added through the CLI itself, so it reaches the settings file the same way
        // a user's engine would.
        const auto added = Cli({"engine", "add", (m_dir / "api.engine").string()});
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }

    void SetKey(const std::string& key) {
        SettingsStore(m_dir / "settings.ini").Write("ApiKeys", "BraveSearchKey", key);
    }

    test::ProcessResult Cli(std::vector<std::string> args) {
        args.push_back("--settings");
        args.push_back((m_dir / "settings.ini").string());
        // Every run is pointed at the scratch settings file, never at a real one.
        return RunProcess(KS_CLI, args);
    }

    test::ProcessResult Search(const std::string& site, const std::string& format = "json") {
        // The replay holds eight results: one page.
        return Cli({"search", "--term", "brave search", "--site", site, "--engine", kEngine,
                    "--depth", "8", "--format", format});
    }

    SeenRequest Seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

    TempDir m_dir;
    test::HttpServer m_server;
    std::mutex m_mutex;
    SeenRequest m_seen;
};

// With BraveSearchKey empty, the engine is hidden from listings, and naming it directly in a
// search exits with code 2 and names the setting that is missing.
TEST_F(CliApiEngine, NotListedUntilItsKeyIsSet) {
    auto listed = Cli({"engines"});
    EXPECT_EQ(listed.out.find(kEngine), std::string::npos) << listed.out;
    const auto search = Search("wikipedia.org");
    EXPECT_EQ(search.exitCode, 2);
    EXPECT_NE(search.err.find("the engine 'Brave Search API' needs BraveSearchKey in [ApiKeys] "
                              "of the settings file, which is empty"),
              std::string::npos)
        << search.err;
    // The shipped catalogue hides it the same way.
    listed = Cli({"engines", "--catalogue", kShipped});
    EXPECT_EQ(listed.out.find(kEngine), std::string::npos) << listed.out;

    SetKey(kKey);
    // rfind with start 0 tests for a prefix: after the key is set, the engine heads the list.
    EXPECT_EQ(Cli({"engines"}).out.rfind(std::string(kEngine) + "\n", 0), 0u);
    EXPECT_NE(Cli({"engines", "--catalogue", kShipped}).out.find(kEngine), std::string::npos);
}

// Each site is found at exactly one rank; sites whose results are a video or news item, not a web
// result, give no hits. The key must go only in the header: it never shows in the output, and the
// server sees it in the token.
TEST_F(CliApiEngine, RanksFromTheJsonAnswerWithTheKeyInItsHeaderOnly) {
    SetKey(kKey);
    struct Case {
        std::string site;
        std::string hits;  // the ranks found, as the json lists them
    };
    const Case cases[] = {
        {"wikipedia.org", "\"rank\": 3"},
        {"example-blog.net", "\"rank\": 4"},  // its title holds a JSON escape and UTF-8
        {"github.com", "\"rank\": 5"},
        {"theverge.com", "\"rank\": 8"},
        {"youtube.com", ""},      // a video before the web results
        {"theregister.com", ""},  // a news result behind them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        const auto result = Search(c.site);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (c.hits.empty()) {
            EXPECT_NE(result.out.find("\"hits\": []"), std::string::npos) << result.out;
        } else {
            EXPECT_NE(result.out.find(c.hits), std::string::npos) << result.out;
            // The search starts one character past the expected rank, so any further "rank" entry
            // after it fails the test.
            EXPECT_EQ(result.out.find("\"rank\":", result.out.find(c.hits) + 1), std::string::npos)
                << result.out;
        }
        EXPECT_NE(result.out.find("\"status\": \"ok\""), std::string::npos) << result.out;
        EXPECT_EQ((result.out + result.err).find(kKey), std::string::npos);
        const SeenRequest seen = Seen();
        EXPECT_EQ(seen.token, kKey);
        EXPECT_EQ(seen.accept, "application/json");
        EXPECT_EQ(seen.query, "brave search");
    }
}

// A variant of the script also puts the key in the request URL. Every output format must show it
// as key=*** instead. With a wrong key, the server's 401 must surface without the key in the
// message.
TEST_F(CliApiEngine, KeyInTheUrlIsMaskedInEveryRowAndAWrongKeyInNoError) {
    AddEngine(
        Replaced(LocalScript(), "count=20&", "count=20&key={Setting:ApiKeys/BraveSearchKey}&"));
    SetKey(kKey);
    for (const std::string format : {"tsv", "csv", "json"}) {
        SCOPED_TRACE(format);
        const auto result = Search("github.com", format);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Seen().keyParam, kKey);
        EXPECT_NE(result.out.find("key=***&"), std::string::npos) << result.out;
        EXPECT_EQ((result.out + result.err).find(kKey), std::string::npos) << result.out;
    }
    // A results file for the window holds the request URL too.
    const auto ks =
        Cli({"search", "--term", "brave search", "--site", "github.com", "--engine", kEngine,
             "--depth", "8", "--format", "ks", "--output", (m_dir / "hits.ks").string()});
    EXPECT_EQ(ks.exitCode, 0) << ks.err;
    EXPECT_EQ(ReadFile(m_dir / "hits.ks").find(kKey), std::string::npos);

    const std::string wrong = "WrongKeyAlsoSecret77";
    SetKey(wrong);
    // A failed search exits with code 3 and a failed check with code 1; both must report the 401.
    const std::pair<std::vector<std::string>, int> failing[] = {
        {{"search", "--term", "brave search", "--site", "github.com", "--engine", kEngine,
          "--depth", "8", "--format", "json"},
         3},
        {{"check", "--engine", kEngine}, 1},
    };
    for (const auto& [args, exitCode] : failing) {
        const auto result = Cli(args);
        EXPECT_EQ(result.exitCode, exitCode) << args.front() << ": " << result.err;
        EXPECT_NE((result.out + result.err).find("401"), std::string::npos) << result.err;
        EXPECT_EQ((result.out + result.err).find(wrong), std::string::npos)
            << result.out << result.err;
    }
}

// Serializers that escape "/" as "\/" leave the hosts readable: the same ranks.
TEST(CliApiEngineCut, SlashEscapesChangeNoRank) {
    TempDir dir;
    const std::string answer = ReadFile(kAnswer);
    // The replay file must stay compact, with no space after the colon, or the "/" replacement
    // below would no longer test what the API sends.
    ASSERT_NE(answer.find("\"results\":[{\"title\":"), std::string::npos);
    for (const std::string& variant : {answer, Replaced(answer, "/", "\\/")}) {
        WriteFile(dir / "answer.json", variant);
        for (const auto& [site, rank] :
             {std::pair{"wikipedia.org", "3\t1\t"}, std::pair{"github.com", "5\t1\t"}}) {
            const auto result =
                RunProcess(KS_CLI, {"cut", "--catalogue", kShipped, "--engine", kEngine, "--page",
                                    (dir / "answer.json").string(), "--site", site});
            EXPECT_EQ(result.exitCode, 0) << result.err;
            // Each site must yield one line that starts with its rank and page 1, tab separated,
            // matching the ranks found by the live search.
            EXPECT_EQ(result.out.rfind(rank, 0), 0u) << site << "\n" << result.out;
            EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
            EXPECT_NE(result.err.find("verdict: ok"), std::string::npos) << result.err;
        }
    }
}

}  // namespace
}  // namespace ks
