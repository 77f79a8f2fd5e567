#include "literal_links.h"

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/page_verdict.h"
#include "search/text_ops.h"

namespace ks::reference {
namespace {

// The part of a host that names its owner: "google" for www.google.co.uk.
std::string OwnerLabel(const std::string& host) {
    if (host.find_first_not_of("0123456789.") == std::string::npos) return host;
    std::vector<std::string> labels;
    for (size_t start = 0; start <= host.size();) {
        size_t dot = host.find('.', start);
        if (dot == std::string::npos) dot = host.size();
        labels.push_back(host.substr(start, dot - start));
        start = dot + 1;
    }
    if (labels.size() < 2) return host;
    static const std::set<std::string> kSecondLevel = {"co",  "com", "net", "org", "ac",
                                                       "gov", "edu", "ne",  "or"};
    const std::string& second = labels[labels.size() - 2];
    if (labels.size() >= 3 && kSecondLevel.count(second)) return labels[labels.size() - 3];
    return second;
}

// The last address inside `link` (a redirect carries its target after it), from its host on.
std::string TargetAddress(const std::string& link) {
    const size_t scheme = link.rfind("://");
    return scheme == std::string::npos ? std::string() : link.substr(scheme + 3);
}

std::string HostOf(const std::string& address) {
    return address.substr(0, address.find_first_of("/?#&%:\"' >\\"));
}

std::string HostOfUrl(const std::string& url) { return HostOf(TargetAddress(TextLower(url))); }

// Counts the distinct addresses and hosts away from the engine that the page links to.
void CountResultLinks(const std::string& text, const std::set<std::string>& ownLabels,
                      PageSignals& signals) {
    std::unordered_set<std::string> addresses, hosts;
    // Pages link to the same few hosts again and again; their owner is worked out once.
    std::unordered_map<std::string, bool> ownHosts;
    constexpr size_t kAttribute = 5;  // "href="
    const std::string lower = TextLower(text);  // "href=" in any letter case
    for (size_t at = lower.find("href="); at != std::string::npos;
         at = lower.find("href=", at + kAttribute)) {
        size_t start = at + kAttribute;
        const char quote = start < text.size() ? text[start] : '\0';
        const size_t end = quote == '"' || quote == '\'' ? text.find(quote, ++start)
                                                         : text.find_first_of(" >", start);
        if (end == std::string::npos) break;
        std::string link = TextLower(std::string_view(text).substr(start, end - start));
        if (link.find('%') != std::string::npos)
            link = TextReplaceAll(TextReplaceAll(link, "%3a", ":"), "%2f", "/");
        std::string address = TargetAddress(link);
        std::string host = HostOf(address);
        if (host.find('.') == std::string::npos) continue;
        auto own = ownHosts.find(host);
        if (own == ownHosts.end())
            own = ownHosts.emplace(host, ownLabels.count(OwnerLabel(host)) > 0).first;
        if (own->second) continue;
        addresses.insert(std::move(address));
        hosts.insert(std::move(host));
    }
    signals.resultLinks = static_cast<int>(addresses.size());
    signals.resultHosts = static_cast<int>(hosts.size());
}

}  // namespace

std::pair<int, int> LiteralResultLinks(const SearchRun& run, const std::string& cleanedText) {
    std::set<std::string> ownLabels;
    for (const std::string& url : {run.script.HomePage, run.requestUrl})
        if (std::string host = HostOfUrl(url); !host.empty()) ownLabels.insert(OwnerLabel(host));
    PageSignals signals;
    CountResultLinks(cleanedText, ownLabels, signals);
    return {signals.resultLinks, signals.resultHosts};
}

}  // namespace ks::reference
