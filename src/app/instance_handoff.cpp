/*
 * Carries a later start's request to the running instance over a local socket in the runtime
 * folder. The server end takes each pending connection, reads one newline-ended line, checks it
 * with IsFileRequest and emits Requested. The client end connects, writes the path plus a newline
 * and waits for the write, giving up after kWaitMs at each step.
 */
#include "app/instance_handoff.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "platform/single_instance.h"

namespace ks {
namespace {

const char* const kSocketName = "KestrelScout.socket";
constexpr int kMaxRequestBytes = 8192;
constexpr int kWaitMs = 3000;

// A request is one path: absolute, and nothing in it that no file name a person would
// hand us holds (control characters, line breaks).
bool IsFileRequest(const QString& text) {
    // An empty line is the request that only brings the window forward, so it passes.
    if (text.isEmpty()) return true;
    if (!text.startsWith('/')) return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

}  // namespace

HandoffServer::HandoffServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandoffServer::Receive);
}

bool HandoffServer::Listen() {
    const QString path = SingleInstance::RuntimePath(kSocketName);
    // A socket file left by a crash would make listen fail, so it is removed first.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void HandoffServer::Receive() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // No newline yet: keep waiting for more bytes, but drop a sender whose buffered
                // bytes already pass the limit without one.
                if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequestBytes);
            socket->disconnectFromServer();
            // readLine stops after kMaxRequestBytes - 1 bytes, so a line cut short there has no
            // newline and is dropped.
            if (!line.endsWith('\n')) return;  // longer than any request
            const QString file = QString::fromUtf8(line.chopped(1));
            if (IsFileRequest(file)) emit Requested(file);
        });
    }
}

bool HandOffToRunningInstance(const QString& file) {
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::RuntimePath(kSocketName));
    if (!socket.waitForConnected(kWaitMs)) return false;
    // The newline marks the end of the request, which the server needs before it reads.
    socket.write(file.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kWaitMs)) return false;
    socket.disconnectFromServer();
    return true;
}

}  // namespace ks
