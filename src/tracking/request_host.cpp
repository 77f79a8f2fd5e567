/*
 * Works out the host:port a request goes to, both for any URL and for the first result page an
 * engine's script would request.
 */
#include "tracking/request_host.h"

#include <algorithm>
#include <cctype>

#include "search/query_builder.h"
#include "search/result_extraction.h"

namespace ks {

std::string RequestHostOf(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return {};
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t start = schemeEnd + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    // rfind keeps only what follows the last '@', which drops any user info.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    std::transform(authority.begin(), authority.end(), authority.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (authority.empty()) return {};
    // A colon after the last ']' marks a port; a colon inside brackets is part of an IPv6 address.
    // So "[::1]:8080" is kept whole, while "[::1]" with http becomes "[::1]:80".
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
        return authority;
    // Every scheme other than https and ftp gets port 80.
    const char* port = scheme == "https" ? "443" : scheme == "ftp" ? "21" : "80";
    return authority + ":" + port;
}

std::string EngineRequestHost(const LoadedEngine& engine) {
    SearchRun run;
    run.Use(engine);
    // A fixed placeholder term; only the host and port of the built URL are kept.
    run.inputs.term = "host";
    run.connectedTerm = "host";
    try {
        return RequestHostOf(BuildRequestUrl(run));
    } catch (const ScriptFault&) {
        return {};
    }
}

}  // namespace ks
