// The session both front ends run on: its own files, a whole run against a local server,
// the typed report of an engine that failed, and Stop and Abort from another thread.
#include "search/run_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/app_paths.h"
#include "support/http_server.h"
#include "support/local_engine.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using Clock = std::chrono::steady_clock;
using test::LocalEngine;
using test::ResultPage;

// Like the recorder of the driver tests, but it also keeps each EngineFailed report so a test can
// check its typed fields.
struct Recorder : RunObserver {
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void SetProgress(int) override {}
    void ResultFound(const ResultHit& hit) override { hits.push_back(hit); }
    void EngineFailed(const EngineProblem& problem) override { problems.push_back(problem); }
    std::vector<std::string> captions;
    std::vector<ResultHit> hits;
    std::vector<EngineProblem> problems;
};

// The constructor writes the network settings and lets its SettingsStore go out of scope. The
// session opens the files again by path. With no retries, one 500 ends an engine at once.
class RunSessionTest : public ::testing::Test {
protected:
    RunSessionTest() {
        SettingsStore settings =
            SettingsStore::OpenOrCreate(dir / "settings.ini", ShippedSettingsFile());
        settings.Write("Network", "HTTPReadTimeout", "5000");
        settings.Write("Network", "HTTPRetryTimes", "0");
    }

    // The settings file and the engine catalogue the session reads, in that order.
    SessionFiles Files() { return {dir / "settings.ini", dir / "SE3.DAT"}; }

    // Each script is stored with "Test" and three empty strings as its record's other fields,
    // replacing any earlier catalogue.
    void WriteEngines(const std::vector<EngineScript>& scripts) {
        std::vector<EngineRecord> records;
        for (const EngineScript& script : scripts) records.push_back({script, "Test", "", "", ""});
        WriteCatalogue(dir / "SE3.DAT", records);
    }

    test::TempDir dir;
    test::HttpServer server;
};

TEST_F(RunSessionTest, RunsEnginesFromItsCatalogueAndReportsAFailedEngineAsAnEvent) {
    server.Server().Get("/good", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ResultPage(1, 10, {4}), "text/html");
    });
    server.Server().Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("down for maintenance", "text/plain");
    });
    WriteEngines({LocalEngine(server, "broken"), LocalEngine(server, "good")});

    RunSession session(Files());
    Recorder recorder;
    // Run blocks until all engines are done. The failure of "broken" arrives as an event and does
    // not end the run, so "good" still reports rank 4.
    session.Run({"fox", "fox.test", 10, true, {"broken", "good"}}, recorder);

    ASSERT_EQ(recorder.problems.size(), 1u);
    const EngineProblem& problem = recorder.problems[0];
    EXPECT_EQ(problem.kind, EngineProblem::Kind::FetchFailed);
    EXPECT_EQ(problem.engine, "broken");
    EXPECT_EQ(problem.page, 1);
    EXPECT_EQ(problem.requestUrl, server.Url("/broken?q=fox"));
    EXPECT_NE(problem.reason.find("500"), std::string::npos) << problem.reason;
    ASSERT_EQ(recorder.hits.size(), 1u);
    EXPECT_EQ(recorder.hits[0].engineName, "good");
    EXPECT_EQ(recorder.hits[0].rank, 4);
    EXPECT_EQ(recorder.captions.back(), "Done... 100%");

    // The front end's own connection is a separate one and still usable.
    EXPECT_EQ(session.OpenCatalogue().EngineNames(kAllCountries),
              (std::vector<std::string>{"broken", "good"}));
}

TEST_F(RunSessionTest, StopEndsADelayAtOnceWithoutARequest) {
    std::atomic<int> requests{0};
    server.Server().Get("/patient", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content(ResultPage(1, 10, {}), "text/html");
    });
    EngineScript patient = LocalEngine(server, "patient");
    // Both delays are set to 60 s, so without Stop the run would sit in its wait long before any
    // request.
    patient.Delay = patient.Delay2 = 60000;
    WriteEngines({patient});

    RunSession session(Files());
    Recorder recorder;
    // The run goes onto another thread so the test thread can call Stop while it waits.
    auto run = std::async(std::launch::async, [&] {
        session.Run({"fox", "fox.test", 10, true, {"patient"}}, recorder);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopped = Clock::now();
    session.Stop();
    // The bounded wait turns a hang into a failure. run.get rethrows anything Run threw.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    run.get();
    // Stop must end the 60 s delay within 2 s of being called.
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(2));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(recorder.captions.back(), "Done... 100%");
}

TEST_F(RunSessionTest, AbortEndsTheTransferInFlight) {
    std::promise<void> requested;
    // set_value marks that the request is in flight. With no retries only one request arrives, so
    // the promise is set once.
    server.Server().Get("/stuck", [&](const httplib::Request&, httplib::Response& response) {
        requested.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        response.set_content(ResultPage(1, 10, {1}), "text/html");
    });
    WriteEngines({LocalEngine(server, "stuck")});

    RunSession session(Files());
    Recorder recorder;
    auto run = std::async(std::launch::async, [&] {
        session.Run({"fox", "fox.test", 10, true, {"stuck"}}, recorder);
    });
    requested.get_future().wait();
    // Abort is called while the handler still holds its answer for 4 s. The run must return within
    // 2 s and report no hit.
    session.Abort();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    run.get();
    EXPECT_TRUE(recorder.hits.empty());
}

TEST_F(RunSessionTest, AMissingSettingsFileIsNamed) {
    // The session is built even though the settings file is missing. The error comes from
    // Settings() and must name the file.
    RunSession session({dir / "nowhere.ini", {}});
    try {
        session.Settings();
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find("nowhere.ini"), std::string::npos);
    }
}

}  // namespace
}  // namespace ks
