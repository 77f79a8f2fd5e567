#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ks::test {

// How the test FTP server departs from a plain one.
struct FtpServerOptions {
    bool totalLine = false;            // listings start with "total 8"
    bool emptyListForMissing = false;  // LIST of a missing name: empty, not an error
    std::string stopOn;                // a file whose download ends the server ...
    long stopAfter = -1;               // ... once this many bytes of it have gone out
    bool noSize = false;               // SIZE is not implemented (502)
    std::string flood;                 // a file whose download never ends
    bool floodList = false;            // LIST replies never end
    std::string drip;                  // a file that goes out a byte every 0.25 s ...
    double dripSeconds = -1;           // ... for this long (default 20 s), then stalls
    std::string listSuffix;            // text added to the end of every listing line
};

// A real FTP server (pyftpdlib, by /usr/bin/python3) on 127.0.0.1 and a free port, serving
// `root` to one user from construction to destruction.
class FtpServer {
public:
    static constexpr const char* kUser = "scout";
    static constexpr const char* kPassword = "kestrel-test";

    explicit FtpServer(const std::filesystem::path& root, const FtpServerOptions& options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int Port() const { return m_port; }
    // Every command received so far, in order ("PASS ****" for passwords), with "CONNECT"
    // for each new control connection.
    std::vector<std::string> Commands() const;
    // Ends the server (if it has not ended by itself) and waits for it.
    void Stop();

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace ks::test
