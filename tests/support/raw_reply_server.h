#pragma once

#include <string>
#include <thread>

namespace ks::test {

// A server on 127.0.0.1 that answers every request with the same bytes, written as they
// are, whatever HTTP allows: a status line with control characters, a broken header.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;

private:
    void Serve();

    std::string m_reply;
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace ks::test
