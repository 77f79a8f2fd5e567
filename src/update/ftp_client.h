#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace ks {

// An FTP command failed or the connection broke; what() is the server's own reply text
// when a negative reply ended the command, else the network library's account.
class FtpError : public Error {
public:
    using Error::Error;
};

struct FtpConfig {
    std::string host;
    int32_t port = 21;
    std::string userName;
    std::string password;
    int32_t recvBufferSize = 0;
    int32_t sendBufferSize = 0;
    bool asciiType = false;     // representation type A, else I
    int32_t readTimeoutMs = 0;  // also the connect time-out; 0 or less: none
    // The most bytes one download may bring, whatever the server says its size is; 0 or
    // less: no bound.
    int64_t maxDownloadBytes = 0;
    // The whole session, counted from the client's construction, however slowly the
    // server drips; 0 or less: no bound.
    int32_t deadlineMs = 0;
};

// One FTP session on libcurl: a single control connection from Connect to Disconnect, and
// an active-mode data connection (PORT) for each listing and download. The connection
// always goes direct, never through a proxy.
class FtpClient {
public:
    // `cancel` ends the command in flight (and any later one) with "Transfer aborted". A
    // stalled transfer, or a session past its deadline, ends with a message saying it
    // timed out.
    FtpClient(FtpConfig config, const std::atomic<bool>& cancel);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects, logs in, then sets the representation type and asks SYST.
    void Connect();
    // CWD; the later commands name files in that directory.
    void ChangeDir(const std::string& dir);
    // SIZE, in bytes; -1 when the server gives none.
    int64_t Size(const std::string& name);
    // Learns the running byte count of a listing or download each time more has arrived.
    using ReceiveObserver = std::function<void(int64_t received)>;

    // LIST `name`: the lines of the detailed listing exactly as the server sent them.
    // Throws FtpError when the reply breaks the bounds of SplitListing.
    std::vector<std::string> List(const std::string& name, const ReceiveObserver& onReceived);
    // RETR `name` into `file`, replacing it. Throws FtpError when more than
    // maxDownloadBytes arrive; on any failure, a cancel included, `file` is removed.
    void Retrieve(const std::string& name, const std::filesystem::path& file,
                  const ReceiveObserver& onReceived);

    // Whether the control connection is still open.
    bool Connected() const;
    // QUIT and close.
    void Disconnect();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ks
