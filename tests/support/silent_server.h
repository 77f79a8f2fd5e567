#pragma once

namespace ks::test {

// A socket listening on a free port of 127.0.0.1, its port in `port`; throws
// std::runtime_error when none can be opened. The caller closes it.
int ListenOnLoopback(int& port);

// A socket listening on 127.0.0.1 that never accepts: the system completes the
// connection and takes the request, and no answer, not even a TLS handshake, ever comes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace ks::test
