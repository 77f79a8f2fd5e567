#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace ks::test {

// A real HTTP server on a loopback address (127.0.0.1 unless told) and a free port, serving
// on its own thread from construction to destruction. Register handlers on Server() before
// the first request.
class HttpServer {
public:
    explicit HttpServer(const std::string& host = "127.0.0.1");
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    httplib::Server& Server() { return m_server; }
    int Port() const { return m_port; }
    // "http://<host>:<port>" followed by `path`.
    std::string Url(const std::string& path) const;

private:
    httplib::Server m_server;
    std::string m_host;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace ks::test
