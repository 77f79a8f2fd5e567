#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ks {

// How a second start reaches the running window: a local socket beside the single-instance
// lock, in the user's own runtime folder and open to the user only. A start sends one
// line, the absolute path of the results file it was given (or nothing, only to bring the
// window forward).

// The running instance's end.
class HandoffServer : public QObject {
    Q_OBJECT
public:
    explicit HandoffServer(QObject* parent = nullptr);

    // Listens; only the holder of the single-instance lock may, so a socket file left by a
    // crash is replaced. False when the socket cannot be made.
    bool Listen();

signals:
    // A later start asked for the window, with `file` to open (empty for none). Only
    // absolute paths of at most a few kilobytes without control characters arrive here.
    void Requested(const QString& file);

private:
    void Receive();

    QLocalServer* m_server;
};

// The second start's end: hands `file` (absolute, or empty) to the running instance.
// False when no instance answers.
bool HandOffToRunningInstance(const QString& file);

}  // namespace ks
