#include "support/http_server.h"

#include <chrono>
#include <stdexcept>

namespace ks::test {

HttpServer::HttpServer(const std::string& host) : m_host(host) {
    // Without it, replies written in two parts wait out the client's delayed ACK.
    m_server.set_tcp_nodelay(true);
    m_port = m_server.bind_to_any_port(m_host);
    if (m_port <= 0) throw std::runtime_error("cannot bind a test HTTP server");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://" + m_host + ":" + std::to_string(m_port) + path;
}

}  // namespace ks::test
