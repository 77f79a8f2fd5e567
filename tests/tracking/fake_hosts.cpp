/*
 * Serves the fake engines. Each host has one GET handler that takes the engine from the path
 * /<engine>, logs every request under a mutex and builds the page from the engine name's prefix,
 * the term and the "first" parameter. An atomic count of requests in flight, with a high-water
 * mark, lets tests see how many requests one host served at once.
 */
#include "fake_hosts.h"

#include <chrono>
#include <thread>

#include "support/local_engine.h"

namespace ks::test {

FakeHost::FakeHost(const std::string& address) : m_server(address) {
    m_server.Server().Get(
        R"(/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
            // compare_exchange_weak reloads `most` when it fails, so the loop ends once the mark
            // is at least `now`, even if another request raised it first.
            const int now = ++m_inFlight;
            for (int most = m_mostInFlight;
                 now > most && !m_mostInFlight.compare_exchange_weak(most, now);) {
            }
            // Long enough that a second request to this host would overlap this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // When "first" is missing, the page starts at rank 1.
            const int first =
                request.has_param("first") ? std::stoi(request.get_param_value("first")) : 1;
            int status = 200;
            const std::string page =
                Answer(request.matches[1], request.get_param_value("q"), first, status);
            response.status = status;
            response.set_content(page, "text/html");
            --m_inFlight;
        });
}

std::string FakeHost::Answer(const std::string& engine, const std::string& term, int first,
                             int& status) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(engine + " " + term + " " + std::to_string(first));
    // rfind at position 0 only matches a prefix, so any name starting "Refusing" gets 429.
    if (engine.rfind("Refusing", 0) == 0) {
        status = 429;
        return "slow down";
    }
    if (engine.rfind("Shifting", 0) == 0) {
        // Both strings are 11 characters long, and the search resumes at the rewritten spot, which
        // no longer matches, so each item is renamed once.
        std::string page = ResultPage(first, 10, {3}, std::string(4000, ' ') + "<p>more</p>");
        for (size_t at = page.find("class=\"res\""); at != std::string::npos;
             at = page.find("class=\"res\"", at))
            page.replace(at, 11, "class=\"hit\"");
        return page;
    }
    int run = 1;
    if (engine.rfind("Moving", 0) == 0) {
        // The run count only rises on a page-1 request, so page 2 of the same run sees the same
        // count. The first run puts the site at rank 3 and later runs at rank 15, on the page
        // asked with first=11.
        if (first == 1) ++m_runs[engine + term];
        run = m_runs[engine + term];
    }
    const int ours = run == 1 ? 3 : 15;
    if (first == 1) return ours <= 10 ? ResultPage(1, 10, {3}) : ResultPage(1, 10, {});
    return ours > 10 ? ResultPage(first, 10, {15}) : ResultPage(first, 10, {});
}

std::vector<std::string> FakeHost::Requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

}  // namespace ks::test
