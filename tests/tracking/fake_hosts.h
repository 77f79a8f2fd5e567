#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/http_server.h"

namespace ks::test {

// Engines served on one loopback address, chosen by the first word of their name:
// "Moving..." shows www.fox.test at rank 3 on its first run of a term and at rank 15 (page
// 2) on every later one, "Steady..." always at rank 3, "Refusing..." answers 429,
// "Shifting..." shows rank 3 in a new layout (items <li class="hit">, on a full page). The host
// keeps every request and the most it ever had in flight at once.
class FakeHost {
public:
    explicit FakeHost(const std::string& address = "127.0.0.1");

    HttpServer& Server() { return m_server; }
    std::vector<std::string> Requests();
    int MostInFlight() const { return m_mostInFlight; }

private:
    std::string Answer(const std::string& engine, const std::string& term, int first, int& status);

    HttpServer m_server;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::map<std::string, int> m_runs;  // first pages asked, by engine and term
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_mostInFlight{0};
};

}  // namespace ks::test
