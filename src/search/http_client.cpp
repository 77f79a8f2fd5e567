#include "search/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "platform/settings_store.h"
#include "platform/transfer_buffers.h"
#include "platform/value_text.h"
#include "search/page_fetch.h"

namespace ks {

namespace {

constexpr const char* kAbortedReason = "Transfer aborted";
constexpr const char* kTimedOutReason = "Read timed out.";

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

std::string TrimLineEnd(const char* data, size_t size) {
    while (size > 0 && (data[size - 1] == '\n' || data[size - 1] == '\r')) --size;
    return std::string(data, size);
}

}  // namespace

HttpClientConfig ReadHttpClientConfig(const SettingsStore& settings, int32_t& retryLimit) {
    auto text = [&](const char* name) { return settings.Read(kNetworkKey, name); };
    auto integer = [&](const char* name) { return TextToInteger(text(name)); };
    auto flag = [&](const char* name) { return IsTrueText(text(name)); };

    HttpClientConfig config;
    config.readTimeoutMs = integer("HTTPReadTimeout");
    config.handleRedirects = flag("HTTPHandleRedirects");
    config.allowCookies = flag("HTTPAllowCookies");
    config.port = integer("HTTPPort");
    config.http10 = integer("HTTPProtocolVersion") == 0;
    config.recvBufferSize = integer("HTTPRecvBufferSize");
    config.redirectMaximum = integer("HTTPRedirectMaximum");
    config.accept = text("HTTPAccept");
    config.contentLength = integer("HTTPContentLength");
    config.rangeEnd = integer("HTTPContentRangeEnd");
    config.rangeStart = integer("HTTPContentRangeStart");
    config.sendBufferSize = integer("HTTPSendBufferSize");
    retryLimit = integer("HTTPRetryTimes");
    config.proxyAuth = flag("ProxyAuth");
    // Without ProxyAuth the proxy values are never looked at, so a stale or broken
    // ProxyPort left in the settings cannot stop a run that goes direct.
    if (config.proxyAuth) {
        config.proxyPassword = text("ProxyPassword");
        config.proxyPort = integer("ProxyPort");
        config.proxyHost = text("ProxyHost");
        config.proxyUsername = text("ProxyUsername");
    }
    return config;
}

std::string RangeHeaderValue(int32_t start, int32_t end) {
    if (start == 0 && end == 0) return {};
    std::string value = "bytes=" + std::to_string(start) + "-";
    if (end != 0) value += std::to_string(end);
    return value;
}

struct HttpClient::Impl {
    Impl(HttpClientConfig config, const std::atomic<bool>& aborted);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::string Get(const std::string& url);

    // Runs the transfer set up on `easy` to its end, an abort or the read time-out.
    CURLcode Transfer();
    // Header and body bytes received so far in this transfer, redirects included.
    curl_off_t ReceivedBytes();

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    HttpClientConfig config;
    const std::atomic<bool>& aborted;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    // State of the transfer in flight.
    std::string body;
    std::string statusLine;  // of the last answer, as the server sent it
    bool timedOut = false;
    bool abortSeen = false;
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
    headers = curl_slist_append(
        headers, config.accept.empty() ? "Accept:" : ("Accept: " + config.accept).c_str());
    if (std::string range = RangeHeaderValue(config.rangeStart, config.rangeEnd); !range.empty()) {
        headers = curl_slist_append(headers, ("Range: " + range).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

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

HttpClient::Impl::~Impl() {
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

size_t HttpClient::Impl::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    const size_t from = impl->body.size();
    impl->body.append(data, n);
    // The pages are read as 7-bit text: é (233) arrives as i (105).
    ClearHighBits(impl->body.data() + from, n);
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
        // Connecting is not reading: until the request has gone out, curl's own connect
        // time-out applies, and the read clock starts when it has.
        long requestBytes = 0;
        curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
        if (requestBytes == 0 && received == 0) {
            lastReceived = now;
        } else if (const curl_off_t total = ReceivedBytes(); total != received) {
            received = total;
            lastReceived = now;
        } else if (config.readTimeoutMs > 0 && now - lastReceived >= timeout) {
            timedOut = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
    }
}

std::string HttpClient::Impl::Get(const std::string& url) {
    if (aborted) throw FetchError(kAbortedReason);
    body.clear();
    statusLine.clear();
    errorText[0] = '\0';
    timedOut = false;
    abortSeen = false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());

    const CURLcode result = Transfer();
    if (abortSeen) throw FetchError(kAbortedReason);
    if (timedOut) throw FetchError(kTimedOutReason);
    if (result != CURLE_OK) {
        throw FetchError(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A 3xx that is still the final answer was not followed: redirects are off, or it
    // carried no Location.
    if (status >= 300) {
        throw FetchError(statusLine.empty() ? "HTTP status " + std::to_string(status) : statusLine);
    }
    std::string page;
    page.swap(body);
    return page;
}

HttpClient::HttpClient(HttpClientConfig config)
    : m_impl(std::make_unique<Impl>(std::move(config), m_aborted)) {}

HttpClient::~HttpClient() = default;

std::string HttpClient::Get(const std::string& url) { return m_impl->Get(url); }

}  // namespace ks
