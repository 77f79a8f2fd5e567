/*
 * Serves one connection at a time on its own thread. The constructor opens the listening socket
 * and starts Serve(), and the destructor shuts that socket down to end the thread.
 */
#include "support/raw_reply_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/silent_server.h"

namespace ks::test {

RawReplyServer::RawReplyServer(std::string reply) : m_reply(std::move(reply)) {
    m_socket = ListenOnLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

RawReplyServer::~RawReplyServer() {
    // Ends the accept the thread waits in.
    ::shutdown(m_socket, SHUT_RDWR);
    m_thread.join();
    ::close(m_socket);
}

std::string RawReplyServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void RawReplyServer::Serve() {
    for (;;) {
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // The request up to its blank line, then the reply, then the end of the connection.
        std::string request;
        char buffer[4096];
        ssize_t n;
        // Reads until the blank line that ends the headers, or until the client closes; the
        // request itself is discarded.
        while (request.find("\r\n\r\n") == std::string::npos &&
               (n = ::recv(client, buffer, sizeof buffer, 0)) > 0)
            request.append(buffer, static_cast<size_t>(n));
        for (size_t sent = 0; sent < m_reply.size();) {
            // send may write less than asked, so the loop resumes where it stopped; MSG_NOSIGNAL
            // turns a closed client into an error return instead of a SIGPIPE.
            n = ::send(client, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(client);
    }
}

}  // namespace ks::test
