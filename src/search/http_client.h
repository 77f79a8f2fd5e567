#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace ks {

class SettingsStore;

// A page request failed; what() is the reason the run shows in its caption. Status() is
// the HTTP status of an error answer, 0 when the failure was no answer.
class FetchError : public Error {
public:
    explicit FetchError(const std::string& reason, int status = 0)
        : Error(reason), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// Gets one page body. The run holds one for its whole length, so cookies and the
// connection are shared by all its engines.
class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // The body of the answer to a GET for `url`, every byte with its high bit cleared
    // (unless the fetcher was set to keep the bytes as received).
    // Throws FetchError with the reason on a connection failure, a time-out, an error
    // status, or a redirect that is not followed.
    virtual std::string Get(const std::string& url) = 0;
    // Takes back the memory of a page the chain is done with, for the next Get to receive
    // into: a run's pages then reuse memory already in use instead of faulting in fresh
    // pages of memory for each. Fetchers that receive no bytes may ignore it.
    virtual void Reuse(std::string buffer) { (void)buffer; }
    // The engine's own header lines ("Name: value") for the requests from now on; a line
    // with the name of one of the fetcher's own headers takes its place. A fetcher that
    // sends no headers ignores them.
    virtual void SetRequestHeaders(const std::vector<std::string>& /*lines*/) {}
};

// A request as a whole may take this many read time-outs; past that it fails even when
// bytes keep trickling in.
inline constexpr int32_t kRequestDeadlineFactor = 10;
// The default largest page body, decoded: far above any result page, far below what would
// strain the machine.
inline constexpr int32_t kDefaultMaxPageSize = 32 * 1024 * 1024;
// How long the transfer in flight may still run once the stop flag given to WatchStop is
// set.
inline constexpr int kStopGraceMs = 1000;

// Everything the network settings set on the client, in the order they are read.
struct HttpClientConfig {
    // Longest silence of a request, and the longest time to connect (TLS included); the
    // whole request may take kRequestDeadlineFactor times as long. At least 1.
    int32_t readTimeoutMs = 30000;
    bool handleRedirects = false;
    bool allowCookies = false;
    int32_t port = 80;  // read and checked; a request uses its URL's own port
    bool http10 = false;
    int32_t recvBufferSize = 0;
    int32_t redirectMaximum = 0;
    std::string accept;         // empty: no Accept header
    int32_t contentLength = 0;  // read and checked; a GET carries no body
    int32_t rangeEnd = 0;
    int32_t rangeStart = 0;
    int32_t sendBufferSize = 0;
    bool proxyAuth = false;
    std::string proxyPassword;
    int32_t proxyPort = 0;
    std::string proxyHost;  // empty: no proxy
    std::string proxyUsername;
    // The largest body accepted, counted after decoding (so a small compressed answer
    // cannot unpack into gigabytes); a larger one ends its transfer with a FetchError.
    int32_t maxPageSize = kDefaultMaxPageSize;
    // Not a network setting: the body as received, high bits and all, for showing a
    // page's text. A run reads its pages 7-bit and never sets it.
    bool keepHighBits = false;
};

// Reads the "Network" values in their fixed order. A missing or malformed number throws
// ConversionError naming the text, the setting and the file; proxy values are read only
// when ProxyAuth is true. HTTPMaxPageSize, read after HTTPRetryTimes, may be absent (the
// default applies). Throws SettingsError naming the setting when HTTPReadTimeout or
// HTTPMaxPageSize is below 1 or HTTPRetryTimes below 0. Returns the config and sets
// `retryLimit` from HTTPRetryTimes.
HttpClientConfig ReadHttpClientConfig(const SettingsStore& settings, int32_t& retryLimit);

// The "Range" header value for a start and end, or empty when both are 0.
std::string RangeHeaderValue(int32_t start, int32_t end);

inline constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The HTTP client of a run, on libcurl.
class HttpClient : public PageFetcher {
public:
    explicit HttpClient(HttpClientConfig config);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::string Get(const std::string& url) override;
    void Reuse(std::string buffer) override;
    void SetRequestHeaders(const std::vector<std::string>& lines) override;

    // Ends the transfer in flight (and any later one) with a FetchError; safe to call
    // from another thread. Used when the program closes during a run.
    void Abort() { m_aborted = true; }

    // Once `stop` is true, the transfer in flight gets kStopGraceMs to finish and then
    // ends with FetchError("Stopped"), as does any later one. Setting `stop` is all the
    // stopping side does, so a signal handler may do it. `stop` must outlive the client.
    void WatchStop(const std::atomic<bool>& stop);

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the stop flag");

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::atomic<bool> m_aborted{false};
};

}  // namespace ks
