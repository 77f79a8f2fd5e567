// The cost of a run beyond its downloads: 10 engines of 10 pages each from a local server
// with no delay, against a plain libcurl loop fetching the same 100 URLs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "search/match.h"
#include "search/page_chain.h"
#include "result_list_engine.h"
#include "search/run_driver.h"

namespace {

constexpr int kEngines = 10;
// Ten engines of ten pages each give the 100 URLs the plain loops fetch.
constexpr int kPages = 10;

// A page holds the ten results ranked first to first + 9, each with about 2000 filler bytes. The
// site searched for, site7, therefore appears only on the page with first = 1, once per engine.
std::string ResultPage(int first) {
    std::string page = "<html><head><title>results</title></head><body>";
    for (int n = first; n < first + 10; ++n) {
        page += "<li class=\"res\"><a href=\"http://site" + std::to_string(n) +
                ".example/page\">Result " + std::to_string(n) + "</a><p>" + std::string(2000, 's') +
                "</p></li>";
    }
    return page + "</body></html>";
}

struct LocalServer {
    LocalServer() {
        server.set_tcp_nodelay(true);
        // One route serves every engine path such as /e3. A request without "first" gets the page
        // that starts at rank 1.
        server.Get(R"(/e\d+)", [](const httplib::Request& request, httplib::Response& response) {
            const int first =
                request.has_param("first") ? std::stoi(request.get_param_value("first")) : 1;
            response.set_content(ResultPage(first), "text/html");
        });
        // Binds a free port on loopback and listens on its own thread. The loop waits until the
        // server runs, so the first request does not race the listener.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop makes listen_after_bind return, so the join can finish.
    ~LocalServer() {
        server.stop();
        thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

LocalServer& Server() {
    // A function-local static: the first benchmark to call it starts the server, every later one
    // shares it, and it stops at program exit.
    static LocalServer server;
    return server;
}

std::vector<std::string> Urls() {
    std::vector<std::string> urls;
    for (int e = 0; e < kEngines; ++e) {
        for (int p = 0; p < kPages; ++p) {
            std::string url = Server().Base() + "/e" + std::to_string(e) + "?q=fox";
            // The first page has no "first" parameter. Page p asks for p * 10 + 1, so page 1 asks
            // for 11 and page 9 for 91.
            if (p > 0) url += "&first=" + std::to_string(p * 10 + 1);
            urls.push_back(url);
        }
    }
    return urls;
}

ks::HttpClientConfig Config() {
    ks::HttpClientConfig config;
    config.readTimeoutMs = 10000;
    config.handleRedirects = true;
    config.redirectMaximum = 5;
    config.recvBufferSize = 65536;
    config.sendBufferSize = 65536;
    config.accept = "text/html";
    return config;
}

struct Quiet : ks::RunObserver {
    void SetCaption(const std::string&) override {}
    void SetProgress(int) override {}
    // Counts the hits; the caption and progress updates are dropped.
    void ResultFound(const ks::ResultHit&) override { ++hits; }
    int hits = 0;
};

// Serves the same pages from memory: what the run costs without any network.
struct MemoryFetcher : ks::PageFetcher {
    std::string Get(const std::string& url) override {
        // The seven characters of "&first=" are skipped, and the number after them picks the same
        // page the server would send.
        const size_t first = url.find("&first=");
        return ResultPage(first == std::string::npos ? 1 : std::stoi(url.substr(first + 7)));
    }
};

// One run of ten engines of ten pages; the number of hits.
template <typename Fetcher>
int RunTenEnginesOfTenPages() {
    ks::SearchInputs inputs{"fox", "site7.example", kEngines * 10, true, {}};
    for (int e = 0; e < kEngines; ++e) inputs.engines.push_back("e" + std::to_string(e));
    ks::RunServices services;
    // Sets retryLimit to 0 through the reference. if constexpr builds an HttpClient with Config()
    // for the network case, or a default-constructed Fetcher otherwise.
    services.makeClient = [](int32_t& retryLimit) -> std::unique_ptr<ks::PageFetcher> {
        retryLimit = 0;
        if constexpr (std::is_same_v<Fetcher, ks::HttpClient>) {
            return std::make_unique<ks::HttpClient>(Config());
        } else {
            return std::make_unique<Fetcher>();
        }
    };
    services.loadEngine = [](const std::string& name) {
        ks::LoadedEngine engine;
        // Each engine asks its own server path, for example /e3?q=.
        engine.script = ks::bench::ResultListEngine(name, Server().Base() + "/" + name + "?q=");
        return engine;
    };
    Quiet observer;
    std::atomic<bool> stop{false};
    ks::RunSearch(inputs, services, observer, stop);
    // A complete run gives one hit per engine, the site7 result on its first page, so anything
    // other than kEngines is reported as an error.
    return observer.hits;
}

template <typename Fetcher>
void RunTenEnginesOfTenPages(benchmark::State& state) {
    for (auto _ : state)
        if (RunTenEnginesOfTenPages<Fetcher>() != kEngines)
            state.SkipWithError("the run missed hits");
}

// Returning less than size * count would make libcurl abort the transfer, so all the bytes are
// reported as taken.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t Keep(char* data, size_t size, size_t count, void* body) {
    // body is the std::string pointer set through CURLOPT_WRITEDATA.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void PlainCurlLoop(const std::vector<std::string>& urls) {
    // One easy handle serves all 100 URLs, so libcurl can reuse its connection to the local
    // server.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    for (const std::string& url : urls) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_perform(curl);
    }
    curl_easy_cleanup(curl);
}

void BM_PlainCurlLoop(benchmark::State& state) {
    const std::vector<std::string> urls = Urls();
    for (auto _ : state) PlainCurlLoop(urls);
}

// run_per_plain_loop: the whole run over the plain loop, both in every iteration, so that
// the machine's changing load weighs on both alike.
void BM_RunPerPlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // The URLs are built before the loop, so building them is not timed.
    const std::vector<std::string> urls = Urls();
    Clock::duration run{}, plain{};
    for (auto _ : state) {
        const auto start = Clock::now();
        if (RunTenEnginesOfTenPages<ks::HttpClient>() != kEngines)
            state.SkipWithError("the run missed hits");
        const auto middle = Clock::now();
        PlainCurlLoop(urls);
        // Both durations add up over all iterations, and the counter is their ratio: 1.0 would
        // mean the run costs no more than the plain loop.
        run += middle - start;
        plain += Clock::now() - middle;
    }
    state.counters["run_per_plain_loop"] =
        std::chrono::duration<double>(run) / std::chrono::duration<double>(plain);
}

void BM_RunTenEnginesOfTenPages(benchmark::State& state) {
    RunTenEnginesOfTenPages<ks::HttpClient>(state);
}
void BM_RunFromMemory(benchmark::State& state) { RunTenEnginesOfTenPages<MemoryFetcher>(state); }

// The plain loop again, doing the run's work on each page between requests. On this
// loopback setup a client that pauses between requests waits longer for the server
// thread to wake up, so this, not the bare loop, shows what the run itself adds.
void BM_PlainCurlLoopWithPageWork(benchmark::State& state) {
    const std::vector<std::string> urls = Urls();
    // The run's state carries over from page to page; only nextRank is reset, so each page's cut
    // starts counting at rank 1.
    ks::SearchRun run;
    run.inputs.site = "site7.example";
    run.script.AIncStart = run.script.BIncStart = "<li class=\"res\">";
    run.pageNumber = 1;
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        std::string body;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        for (const std::string& url : urls) {
            body.clear();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_perform(curl);
            run.nextRank = 1;
            // Hands the downloaded body to the same fetch-and-cut chain that the run uses.
            ks::MemoryPageFetcher fetcher(body);
            ks::CutPageText(run, ks::FetchPageText(run, fetcher));
            ks::ExamineResultItems(
                run, [](const ks::ResultHit& hit) { benchmark::DoNotOptimize(hit.rank); });
        }
        curl_easy_cleanup(curl);
    }
}

// The run's client alone, fetching the same pages.
void BM_HttpClientLoop(benchmark::State& state) {
    const std::vector<std::string> urls = Urls();
    for (auto _ : state) {
        // A new client is made each iteration, so setting it up is timed together with its 100
        // fetches.
        ks::HttpClient client(Config());
        for (const std::string& url : urls) benchmark::DoNotOptimize(client.Get(url));
    }
}

// Wall-clock time, since much of every iteration is spent waiting on sockets and the server thread
// rather than on this thread's CPU.
BENCHMARK(BM_RunTenEnginesOfTenPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCurlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCurlLoopWithPageWork)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HttpClientLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunPerPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
