#include "search/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/transfer_buffers.h"
#include "search/page_fetch.h"

namespace ks {

namespace {

constexpr const char* kAbortedReason = "Transfer aborted";
constexpr const char* kTimedOutReason = "Read timed out.";
constexpr const char* kStoppedReason = "Stopped";

using Clock = std::chrono::steady_clock;

// The longest the transfer loop waits inside curl before it looks at the abort flag and the
// read time-out again. curl_easy_perform would only come back about once a second on an
// idle connection, which is why the client drives its handle through a multi handle.
constexpr int kPollIntervalMs = 50;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw FetchError("The network library could not be initialised");
        }
    });
}

// "32 MB" for whole megabytes, else the bytes.
std::string SizeText(int32_t bytes) {
    constexpr int32_t kMegabyte = 1024 * 1024;
    return bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB"
                                  : std::to_string(bytes) + " bytes";
}

std::string TrimLineEnd(const char* data, size_t size) {
    while (size > 0 && (data[size - 1] == '\n' || data[size - 1] == '\r')) --size;
    return std::string(data, size);
}

}  // namespace

struct HttpClient::Impl {
    Impl(HttpClientConfig config, const std::atomic<bool>& aborted);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::string Get(const std::string& url);
    // The client's own header lines with the engine's `lines` put over them, set on `easy`.
    void SetHeaders(const std::vector<std::string>& lines);

    // Runs the transfer set up on `easy` to its end, an abort, a stop, the read time-out
    // or the request's deadline.
    CURLcode Transfer();
    // True once the watched stop flag has been set for longer than the grace period.
    bool StopDue(Clock::time_point now);
    // Header and body bytes received so far in this transfer, redirects included.
    curl_off_t ReceivedBytes();

    // Room for the body the answer announces (within the largest accepted), and for the
    // few bytes the page-end fix may add, so that the page is not copied as it grows.
    void ReserveForContentLength();

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    HttpClientConfig config;
    const std::atomic<bool>& aborted;
    const std::atomic<bool>* stop = nullptr;
    std::optional<Clock::time_point> stopSeen;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::vector<std::string> ownHeaders;  // from the network settings
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    // State of the transfer in flight.
    std::string body;
    std::string statusLine;  // of the last answer, as the server sent it
    bool timedOut = false;
    bool deadlinePassed = false;
    bool abortSeen = false;
    bool stopped = false;
    bool tooLarge = false;
};

HttpClient::Impl::Impl(HttpClientConfig cfg, const std::atomic<bool>& abortFlag)
    : config(std::move(cfg)), aborted(abortFlag) {
    InitCurlOnce();
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        throw FetchError("The HTTP client could not be created");
    }

    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Request URLs come from downloaded engine scripts: keep them to the web.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");

    // Connecting, the TLS handshake included, may take no longer than a read may be silent.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.readTimeoutMs));

    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     config.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, config.handleRedirects ? 1L : 0L);
    // curl reads -1 as "no limit"; a negative maximum here means none may be followed.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS,
                     static_cast<long>(std::max(config.redirectMaximum, 0)));
    // An empty file name switches on the in-memory cookie store and reads nothing.
    if (config.allowCookies) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, TransferRecvBufferSize(config.recvBufferSize));
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE,
                     TransferSendBufferSize(config.sendBufferSize));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    // Also makes curl decode gzip and deflate bodies before they reach OnBody.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "*");

    // curl sends "Accept: */*" unless told otherwise; an entry without a value removes it.
    ownHeaders.push_back(config.accept.empty() ? "Accept:" : "Accept: " + config.accept);
    if (std::string range = RangeHeaderValue(config.rangeStart, config.rangeEnd); !range.empty())
        ownHeaders.push_back("Range: " + range);
    SetHeaders({});

    if (config.proxyAuth && !config.proxyHost.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, config.proxyHost.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(config.proxyPort));
        // The configured proxy takes every request, whatever no_proxy says.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        // Basic credentials go with every request, an empty user name included.
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, config.proxyUsername.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, config.proxyPassword.c_str());
    } else {
        // An empty proxy also keeps http_proxy and friends from the environment out.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
}

void HttpClient::Impl::SetHeaders(const std::vector<std::string>& lines) {
    auto nameOf = [](const std::string& line) {
        std::string name = line.substr(0, line.find(':'));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    curl_slist* list = nullptr;
    for (const std::string& own : ownHeaders) {
        const bool replaced = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return nameOf(line) == nameOf(own);
        });
        if (!replaced) list = curl_slist_append(list, own.c_str());
    }
    for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_slist_free_all(headers);
    headers = list;
}

HttpClient::Impl::~Impl() {
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

void HttpClient::Impl::ReserveForContentLength() {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length <= 0) {
        return;
    }
    const auto announced = std::min<uint64_t>(static_cast<uint64_t>(length),
                                              static_cast<uint64_t>(config.maxPageSize));
    body.reserve(static_cast<size_t>(announced) + kPageEndSlack);
}

size_t HttpClient::Impl::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    const size_t from = impl->body.size();
    if (from == 0) impl->ReserveForContentLength();
    // curl hands over decoded bytes, so this also stops a compressed answer that unpacks
    // into far more than it weighs. Taking fewer bytes than offered ends the transfer.
    if (n > static_cast<size_t>(impl->config.maxPageSize) - from) {
        impl->tooLarge = true;
        return 0;
    }
    impl->body.append(data, n);
    // The pages are read as 7-bit text: é (233) arrives as i (105).
    if (!impl->config.keepHighBits) ClearHighBits(impl->body.data() + from, n);
    return n;
}

size_t HttpClient::Impl::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    // Each answer of a redirect chain starts with its status line; the last one is the
    // answer the caller gets.
    if (n >= 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0) {
        impl->statusLine = TrimLineEnd(data, n);
    }
    return n;
}

curl_off_t HttpClient::Impl::ReceivedBytes() {
    curl_off_t bodyBytes = 0;
    long headerBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bodyBytes);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerBytes);
    return bodyBytes + headerBytes;
}

CURLcode HttpClient::Impl::Transfer() {
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    // Taking the handle out of the multi handle is also how an unfinished transfer is ended.
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi, easy};

    const auto timeout = std::chrono::milliseconds(config.readTimeoutMs);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(config.readTimeoutMs) *
                                                 kRequestDeadlineFactor);
    curl_off_t received = 0;
    Clock::time_point lastReceived = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) return message->data.result;
            }
            return CURLE_FAILED_INIT;
        }
        if (aborted) {
            abortSeen = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        const Clock::time_point now = Clock::now();
        if (StopDue(now)) {
            stopped = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        if (now >= deadline) {
            deadlinePassed = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        // Connecting is not reading: until the request has gone out, curl's connect
        // time-out (the read time-out, TLS handshake included) applies, and the read clock
        // starts when it has.
        long requestBytes = 0;
        curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
        if (requestBytes == 0 && received == 0) {
            lastReceived = now;
        } else if (const curl_off_t total = ReceivedBytes(); total != received) {
            received = total;
            lastReceived = now;
        } else if (now - lastReceived >= timeout) {
            timedOut = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
    }
}

bool HttpClient::Impl::StopDue(Clock::time_point now) {
    if (!stop || !stop->load()) return false;
    if (!stopSeen) stopSeen = now;
    return now - *stopSeen >= std::chrono::milliseconds(kStopGraceMs);
}

std::string HttpClient::Impl::Get(const std::string& url) {
    if (aborted) throw FetchError(kAbortedReason);
    if (StopDue(Clock::now())) throw FetchError(kStoppedReason);
    body.clear();
    statusLine.clear();
    errorText[0] = '\0';
    timedOut = false;
    deadlinePassed = false;
    abortSeen = false;
    stopped = false;
    tooLarge = false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());

    const CURLcode result = Transfer();
    if (abortSeen) throw FetchError(kAbortedReason);
    if (stopped) throw FetchError(kStoppedReason);
    if (timedOut) throw FetchError(kTimedOutReason);
    if (deadlinePassed) {
        throw FetchError(
            "Request not finished within " +
            std::to_string(static_cast<int64_t>(config.readTimeoutMs) * kRequestDeadlineFactor) +
            " ms: transfer stopped");
    }
    if (tooLarge) {
        body.clear();
        body.shrink_to_fit();
        throw FetchError("Page larger than " + SizeText(config.maxPageSize) + ": transfer stopped");
    }
    if (result != CURLE_OK) {
        throw FetchError(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A 3xx that is still the final answer was not followed: redirects are off, or it
    // carried no Location.
    if (status >= 300) {
        throw FetchError(statusLine.empty() ? "HTTP status " + std::to_string(status) : statusLine,
                         static_cast<int>(status));
    }
    std::string page;
    page.swap(body);
    return page;
}

HttpClient::HttpClient(HttpClientConfig config)
    : m_impl(std::make_unique<Impl>(std::move(config), m_aborted)) {}

HttpClient::~HttpClient() = default;

std::string HttpClient::Get(const std::string& url) { return m_impl->Get(url); }

void HttpClient::Reuse(std::string buffer) {
    if (buffer.capacity() > m_impl->body.capacity()) m_impl->body.swap(buffer);
}

void HttpClient::SetRequestHeaders(const std::vector<std::string>& lines) {
    m_impl->SetHeaders(lines);
}

void HttpClient::WatchStop(const std::atomic<bool>& stop) { m_impl->stop = &stop; }

}  // namespace ks
