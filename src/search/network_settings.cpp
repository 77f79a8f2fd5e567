#include "platform/settings_store.h"
#include "platform/value_text.h"
#include "search/http_client.h"

namespace ks {

HttpClientConfig ReadHttpClientConfig(const SettingsStore& settings, int32_t& retryLimit) {
    auto text = [&](const char* name) { return settings.Read(kNetworkKey, name); };
    auto integer = [&](const char* name) { return settings.ReadInteger(kNetworkKey, name); };
    auto flag = [&](const char* name) { return IsTrueText(text(name)); };
    // A limit of 0 or less would mean none at all: one silent server could then hold the
    // run for good, so such a value is a broken setting, not a wish.
    auto atLeast = [&](const char* name, int32_t value, int32_t least, const char* unit) {
        if (value < least) {
            throw SettingsError(settings.Describe(kNetworkKey, name) + " is " +
                                IntegerToText(value) + ": it must be " + IntegerToText(least) +
                                " or more" + unit);
        }
        return value;
    };

    HttpClientConfig config;
    config.readTimeoutMs =
        atLeast("HTTPReadTimeout", integer("HTTPReadTimeout"), 1, " milliseconds");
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
    retryLimit = atLeast("HTTPRetryTimes", integer("HTTPRetryTimes"), 0, "");
    // Settings files written before the page size limit existed go on working with the
    // default; a value that is there must be a sound one.
    if (!text("HTTPMaxPageSize").empty()) {
        config.maxPageSize = atLeast("HTTPMaxPageSize", integer("HTTPMaxPageSize"), 1, " bytes");
    }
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

}  // namespace ks
