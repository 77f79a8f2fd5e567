#include "update/ftp_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "platform/text_escapes.h"
#include "platform/transfer_buffers.h"
#include "update/ftp_limits.h"
#include "update/ftp_reply.h"

namespace ks {
namespace {

constexpr const char* kAbortedReason = "Transfer aborted";

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

struct FtpClient::Impl {
    Impl(FtpConfig cfg, const std::atomic<bool>& cancelFlag);
    ~Impl() { Close(); }

    // "ftp://host:port/" followed by the encoded directory and `name`.
    std::string Url(const std::string& name) const;
    // Runs the command set up on the handle; throws FtpError when it fails.
    void Perform(const std::string& url);
    // Runs a command without a data connection.
    void Command(const std::string& url);
    // Runs a command with a data connection: `command` (or RETR of the URL's file when
    // null), its bytes going to the write function set up by the caller.
    void Receive(const std::string& url, const char* command, const ReceiveObserver& observer);
    void Close();

    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t);
    static size_t OnDiscard(char*, size_t size, size_t count, void*) { return size * count; }
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static size_t OnFileData(char* data, size_t size, size_t count, void* self);

    FtpConfig config;
    const std::atomic<bool>& cancel;
    FtpDeadline deadline;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string dir;

    // The command in flight: the text lines of the reply being read, the last complete
    // reply, the listing text, the download's file, name and byte count, and why a
    // callback ended it.
    FtpReplyReader replies;
    std::string listing;
    FILE* file = nullptr;
    std::string fileName;
    int64_t fileBytes = 0;
    ReceiveObserver onReceived;
    curl_off_t received = 0;
    std::string failure;
};

FtpClient::Impl::Impl(FtpConfig cfg, const std::atomic<bool>& cancelFlag)
    : config(std::move(cfg)),
      cancel(cancelFlag),
      deadline(config.deadlineMs, config.readTimeoutMs) {
    easy = curl_easy_init();
    if (!easy) throw FtpError("The FTP client could not be created");

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    // An empty proxy also keeps ftp_proxy and friends from the environment out.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_USERNAME, config.userName.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, config.password.c_str());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, TransferRecvBufferSize(config.recvBufferSize));
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE,
                     TransferSendBufferSize(config.sendBufferSize));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, config.asciiType ? 1L : 0L);

    // Active mode: curl listens on the control connection's own address and announces
    // its port with PORT.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
    // One CWD with the whole directory, remembered across commands.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));

    if (config.readTimeoutMs > 0) {
        const long seconds = (config.readTimeoutMs + 999) / 1000;
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.readTimeoutMs));
        curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(config.readTimeoutMs));
        // A silent control connection, and a data connection that stalls.
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }

    // The server's replies come only through the debug callback; it never sees the
    // commands, so the password stays out of every text it keeps.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Impl::OnDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
}

void FtpClient::Impl::Close() {
    if (!easy) return;
    // Closing the cached control connection sends QUIT when it is still open.
    curl_easy_cleanup(easy);
    easy = nullptr;
}

std::string FtpClient::Impl::Url(const std::string& name) const {
    std::string host = config.host;
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    // Every byte but the unreserved ones encoded, "/" included: curl then takes the decoded
    // text as one path, so "/pub/ks" means that absolute directory and not "pub/ks" below
    // the login directory.
    return "ftp://" + host + ":" + std::to_string(config.port) + "/" + PercentEncoded(path + name);
}

void FtpClient::Impl::Perform(const std::string& url) {
    if (!easy) throw FtpError("Not connected.");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    errorText[0] = '\0';
    replies.Clear();
    received = 0;
    failure.clear();
    if (deadline.Bounded()) {
        const int64_t left = deadline.LeftMs();
        if (left <= 0) throw FtpError(deadline.TimeoutText());
        // The progress callback (at least once a second) ends the command at the deadline;
        // curl's own limit, a second later, only backs it up, so that when it fires the
        // deadline has surely passed and the message names it.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left + 1000));
    }
    const CURLcode result = curl_easy_perform(easy);
    if (result == CURLE_OK) return;
    if (cancel) throw FtpError(kAbortedReason);
    if (!failure.empty()) throw FtpError(failure);
    if (result == CURLE_OPERATION_TIMEDOUT) throw FtpError(deadline.TimeoutText());
    // A negative reply speaks for itself; otherwise the connection failed or timed out.
    if (replies.Last().code >= 400) throw FtpError(replies.Last().text);
    throw FtpError(errorText[0] ? errorText : curl_easy_strerror(result));
}

void FtpClient::Impl::Command(const std::string& url) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    // What curl makes of a SIZE answer ("Content-Length: ...") is no file content.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnDiscard);
    Perform(url);
}

void FtpClient::Impl::Receive(const std::string& url, const char* command,
                              const ReceiveObserver& observer) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, command);
    onReceived = observer;
    try {
        Perform(url);
    } catch (...) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        onReceived = nullptr;
        throw;
    }
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    onReceived = nullptr;
}

int FtpClient::Impl::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    if (type != CURLINFO_HEADER_IN) return 0;
    static_cast<Impl*>(self)->replies.AddLine(std::string(data, size));
    return 0;
}

int FtpClient::Impl::OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t,
                                curl_off_t) {
    auto* impl = static_cast<Impl*>(self);
    if (impl->cancel) return 1;
    if (impl->deadline.Passed()) {
        impl->failure = impl->deadline.TimeoutText();
        return 1;
    }
    if (impl->onReceived && received != impl->received) {
        impl->received = received;
        impl->onReceived(received);
    }
    return 0;
}

size_t FtpClient::Impl::OnData(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (impl->listing.size() + size * count > kMaxListingBytes) {
        impl->failure =
            "The server's listing is longer than " + std::to_string(kMaxListingBytes) + " bytes";
        return 0;
    }
    impl->listing.append(data, size * count);
    return size * count;
}

size_t FtpClient::Impl::OnFileData(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const int64_t max = impl->config.maxDownloadBytes;
    // Checked as the bytes come: a server may give no size, or a false one.
    if (max > 0 && impl->fileBytes + static_cast<int64_t>(size * count) > max) {
        impl->failure = impl->fileName + " is larger than " + std::to_string(max) +
                        " bytes (FTPMaxDownloadSize)";
        return 0;
    }
    impl->fileBytes += static_cast<int64_t>(size * count);
    return std::fwrite(data, size, count, impl->file) * size;
}

FtpClient::FtpClient(FtpConfig config, const std::atomic<bool>& cancel)
    : m_impl(std::make_unique<Impl>(std::move(config), cancel)) {}

FtpClient::~FtpClient() = default;

void FtpClient::Connect() {
    Impl& impl = *m_impl;
    if (impl.config.host.empty()) throw FtpError("A host is required");
    // The login and the commands that follow it at once; SYST only informs, so a server
    // that does not know it is no failure ("*").
    curl_slist* commands = curl_slist_append(nullptr, impl.config.asciiType ? "TYPE A" : "TYPE I");
    commands = curl_slist_append(commands, "*SYST");
    curl_easy_setopt(impl.easy, CURLOPT_QUOTE, commands);
    try {
        impl.Command(impl.Url(""));
    } catch (...) {
        curl_easy_setopt(impl.easy, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(commands);
        throw;
    }
    curl_easy_setopt(impl.easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
}

void FtpClient::ChangeDir(const std::string& dir) {
    Impl& impl = *m_impl;
    impl.dir = dir;
    impl.Command(impl.Url(""));
}

int64_t FtpClient::Size(const std::string& name) {
    Impl& impl = *m_impl;
    try {
        impl.Command(impl.Url(name));
    } catch (const FtpError&) {
        // A refused SIZE (no such file, or a server that gives no size in this type)
        // leaves the size unknown; a broken connection is a failure.
        if (impl.cancel || impl.replies.Last().code < 500) throw;
        return -1;
    }
    curl_off_t size = -1;
    curl_easy_getinfo(impl.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size;
}

std::vector<std::string> FtpClient::List(const std::string& name,
                                         const ReceiveObserver& onReceived) {
    Impl& impl = *m_impl;
    const std::string command = "LIST " + name;
    impl.listing.clear();
    curl_easy_setopt(impl.easy, CURLOPT_WRITEFUNCTION, &Impl::OnData);
    curl_easy_setopt(impl.easy, CURLOPT_WRITEDATA, &impl);
    impl.Receive(impl.Url(""), command.c_str(), onReceived);

    return SplitListing(impl.listing);
}

void FtpClient::Retrieve(const std::string& name, const std::filesystem::path& file,
                         const ReceiveObserver& onReceived) {
    Impl& impl = *m_impl;
    std::unique_ptr<FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) throw FtpError("Cannot create file \"" + file.string() + "\"");
    impl.file = out.get();
    impl.fileName = name;
    impl.fileBytes = 0;
    curl_easy_setopt(impl.easy, CURLOPT_WRITEFUNCTION, &Impl::OnFileData);
    curl_easy_setopt(impl.easy, CURLOPT_WRITEDATA, &impl);
    try {
        impl.Receive(impl.Url(name), nullptr, onReceived);
        impl.file = nullptr;
        if (std::fclose(out.release()) != 0)
            throw FtpError("Cannot write file \"" + file.string() + "\"");
    } catch (...) {
        // Half an archive is of no use to anyone, and may be most of a disk.
        impl.file = nullptr;
        out.reset();
        std::error_code ec;
        std::filesystem::remove(file, ec);
        throw;
    }
}

bool FtpClient::Connected() const {
    if (!m_impl->easy) return false;
    // curl closes the connection itself on a refused login or a broken line.
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(m_impl->easy, CURLINFO_ACTIVESOCKET, &socket);
    return socket != CURL_SOCKET_BAD;
}

void FtpClient::Disconnect() { m_impl->Close(); }

}  // namespace ks
