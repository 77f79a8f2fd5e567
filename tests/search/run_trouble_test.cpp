// Whole runs through the session against a local engine that turns the run away, serves a
// page whose layout has moved on, or finds nothing: the engine's turn ends at once, the
// next engine runs, and a blocked engine is left alone by the runs that follow.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "search/run_session.h"
#include "support/http_server.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"
#include "support/trouble_pages.h"

namespace ks {
namespace {

using test::LocalEngine;

// Also records each page verdict as "engine verdict" and each engine failure, in arrival order.
struct Recorder : RunObserver {
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void SetProgress(int) override {}
    void ResultFound(const ResultHit& hit) override { hits.push_back(hit); }
    void PageJudged(const std::string& engine, int32_t, const PageVerdict& verdict) override {
        verdicts.push_back(engine + " " + VerdictName(verdict.verdict));
    }
    void EngineFailed(const EngineProblem& problem) override { problems.push_back(problem); }
    std::vector<std::string> captions;
    std::vector<ResultHit> hits;
    std::vector<std::string> verdicts;
    std::vector<EngineProblem> problems;
};

// Every Serve call adds an engine. The catalogue is built from the keys of requests, so it holds
// all nine names in sorted order.
class RunTroubleTest : public ::testing::Test {
protected:
    RunTroubleTest() {
        SettingsStore settings =
            SettingsStore::OpenOrCreate(dir / "settings.ini", ShippedSettingsFile());
        // The data folder, ending in "/", is where the suspensions file is kept between runs.
        settings.Write("File Locations", "DataFolder", (dir / "data").string() + "/");
        settings.Write("Network", "HTTPReadTimeout", "5000");
        settings.Write("Network", "HTTPRetryTimes", "2");
        Serve("captcha", 200, test::CaptchaPage());
        Serve("consent", 200, test::ConsentPage());
        Serve("traffic", 200, test::UnusualTrafficPage());
        Serve("limited", 429, "<html><body><h1>Too Many Requests</h1></body></html>");
        Serve("bare", 429, "");
        Serve("refused", 403, "Forbidden");
        Serve("moved", 200, test::MovedLayoutPage());
        Serve("empty", 200, test::NoResultsPage("fox"));
        Serve("steady", 200, test::ResultPage(1, 10, {2}));
        std::vector<EngineRecord> records;
        for (const auto& [name, count] : requests)
            records.push_back({LocalEngine(server, name), "Test", "", "", ""});
        WriteCatalogue(dir / "SE3.DAT", records);
    }

    // The count is reset to zero when the route is set up and increased under the lock on each
    // request. An empty body leaves the answer without content, which is what "bare" relies on.
    void Serve(const std::string& name, int status, const std::string& body) {
        requests[name] = 0;
        server.Server().Get("/" + name, [this, name, status, body](const httplib::Request&,
                                                                   httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                ++requests[name];
            }
            response.status = status;
            if (!body.empty()) response.set_content(body, "text/html");
        });
    }

    // Each call opens a new session, so every run reads the settings and the suspensions file from
    // disk again.
    Recorder Run(const std::vector<std::string>& engines, int depth = 10) {
        RunSession session({dir / "settings.ini", dir / "SE3.DAT"});
        Recorder recorder;
        session.Run({"fox", "fox.test", depth, true, engines}, recorder);
        return recorder;
    }

    // Maps each engine to its problem text. If an engine reports twice, the later text wins.
    std::map<std::string, std::string> Problems(const Recorder& recorder) {
        std::map<std::string, std::string> found;
        for (const EngineProblem& p : recorder.problems) found[p.engine] = ProblemText(p);
        return found;
    }

    test::TempDir dir;
    test::HttpServer server;
    std::mutex mutex;
    std::map<std::string, int> requests;
};

TEST_F(RunTroubleTest, BlockedAndChangedPagesEndTheTurnAtOnceAndTheNextEngineRuns) {
    const std::vector<std::string> engines = {"captcha", "steady", "consent", "traffic",
                                              "limited", "bare",   "refused", "moved"};
    const Recorder first = Run(engines);
    // With the settings file as shipped, a blocked engine is suspended for 60 minutes.
    const std::string skipped = ": skipped for 60 minutes";
    EXPECT_EQ(Problems(first),
              (std::map<std::string, std::string>{
                  {"captcha", "page 1 blocked (captcha page)" + skipped},
                  {"consent", "page 1 blocked (consent wall)" + skipped},
                  {"traffic", "page 1 blocked (unusual-traffic page)" + skipped},
                  {"limited", "page 1 blocked (HTTP 429)" + skipped},
                  {"bare", "page 1 blocked (HTTP 429)" + skipped},
                  {"refused", "page 1 blocked (HTTP 403)" + skipped},
                  // The local engine is 127.0.0.1, so the help site counts as a result link too.
                  {"moved", "page 1 layout changed (0 items for 11 result links)"},
              }));
    for (const EngineProblem& p : first.problems) {
        EXPECT_EQ(p.requestUrl, server.Url("/" + p.engine + "?q=fox")) << p.engine;
        EXPECT_EQ(p.kind, p.engine == "moved" ? EngineProblem::Kind::LayoutChanged
                                              : EngineProblem::Kind::Blocked);
    }
    // No retry against a block, and nothing of a blocked or changed page is examined.
    for (const std::string& name : engines) EXPECT_EQ(requests[name], 1) << name;
    ASSERT_EQ(first.hits.size(), 1u);
    EXPECT_EQ(first.hits[0].engineName, "steady");
    EXPECT_NE(std::find(first.captions.begin(), first.captions.end(),
                        "Error: page 1 blocked (HTTP 429)" + skipped),
              first.captions.end());
    EXPECT_EQ(first.captions.back(), "Done... 100%");

    // The next run leaves the blocked engines alone and asks the others again.
    const Recorder second = Run(engines);
    for (const std::string& name : engines) {
        const bool blocked = name != "steady" && name != "moved";
        EXPECT_EQ(requests[name], blocked ? 1 : 2) << name;
        if (blocked) {
            EXPECT_EQ(
                Problems(second)[name].rfind("skipped: it blocked a run; left alone until ", 0), 0u)
                << Problems(second)[name];
        }
    }
    EXPECT_EQ(second.hits.size(), 1u);

    // Once the time kept for an engine has passed, it is asked again.
    IniFile kept = IniFile::Load(dir / "data" / kSuspensionsFileName);
    ASSERT_TRUE(kept.Value("Suspended", "captcha").has_value());
    EXPECT_FALSE(kept.Value("Suspended", "moved").has_value());
    kept.SetValue("Suspended", "captcha", "1000");
    kept.Save(dir / "data" / kSuspensionsFileName);
    Run({"captcha", "consent"});
    EXPECT_EQ(requests["captcha"], 2);
    EXPECT_EQ(requests["consent"], 1);
}

TEST_F(RunTroubleTest, NoSuspensionWhenItsLengthIsZeroAndAnEmptyPageIsNoProblem) {
    // A suspension length of 0 means a 429 still ends the engine's turn, but its text has no
    // "skipped for" part and no suspensions file is written.
    SettingsStore(dir / "settings.ini").Write("Network", "BlockedSuspendMinutes", "0");
    const Recorder first = Run({"limited", "empty", "steady"}, 1);
    EXPECT_EQ(Problems(first),
              (std::map<std::string, std::string>{{"limited", "page 1 blocked (HTTP 429)"}}));
    // A page with no results is judged "no-results" and is not reported as a problem. The blocked
    // page of limited adds no verdict.
    EXPECT_EQ(first.verdicts, (std::vector<std::string>{"empty no-results", "steady ok"}));
    Run({"limited"}, 1);
    // Without a suspension, limited is asked again on the next run.
    EXPECT_EQ(requests["limited"], 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / kSuspensionsFileName));
}

}  // namespace
}  // namespace ks
