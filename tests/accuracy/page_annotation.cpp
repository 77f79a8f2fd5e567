/*
 * Turns a saved page's annotation into what the scorer compares against: each annotated result's
 * host, keyed by rank. ReadResults sorts the entries by rank and takes each host in one of two
 * ways. Most links have engine redirect wrappers unwrapped by TargetUrl before the host is taken.
 * Sogou and 360 Search links carry no target, so their host is taken from the first <cite> behind
 * the link in the saved page text, up to the next annotated link. Results that ExceptionReason
 * flags, or that yield no host, go into unscorableRanks instead of the annotated and expected
 * sets.
 */
#include "accuracy/page_annotation.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <sstream>

#include "search/saved_page.h"
#include "search/text_ops.h"

namespace ks::test {
namespace {

// The host as written in the address: letter case kept, user and port dropped.
std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return host.substr(0, host.find(':'));
}

std::string PathOf(const std::string& url) {
    size_t start = url.find("://");
    start = url.find('/', start == std::string::npos ? 0 : start + 3);
    if (start == std::string::npos) return "/";
    return url.substr(start, url.find_first_of("?#", start) - start);
}

// '+' becomes a blank before decoding, so an encoded "%2B" still decodes to '+'.
std::string PercentDecode(const std::string& text, bool plusIsBlank) {
    std::string prepared = text;
    if (plusIsBlank) std::replace(prepared.begin(), prepared.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(prepared)).toStdString();
}

// Only the query part counts, the fragment is excluded. The name+"=" prefix test keeps "q" from
// matching "qs=…". The first matching pair wins and is decoded with '+' as a blank; the result is
// empty when there is no query or no such pair.
std::string QueryParameter(const std::string& url, const std::string& name) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return {};
    std::istringstream pairs(url.substr(query + 1, url.find('#', query) - query - 1));
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        if (pair.rfind(name + "=", 0) == 0)
            return PercentDecode(pair.substr(name.size() + 1), true);
    }
    return {};
}

// The address a result leads to: the engines' own redirect wrappers unwrapped, since the
// annotation names the result, and a wrapper host such as r.search.yahoo.com stands in
// every item and proves nothing.
std::string TargetUrl(std::string url) {
    // Up to three rounds, so a wrapper that wraps another wrapper is unwrapped too. A round that
    // finds no target, or finds the same address, ends the loop.
    for (int round = 0; round < 3; ++round) {
        const std::string host = TextLower(HostOf(url));
        const std::string path = PathOf(url);
        std::string target;
        const bool google = (host.rfind("google.", 0) == 0 || host.rfind("www.google.", 0) == 0);
        if (google && path == "/url") {
            for (const char* name : {"q", "url"}) {
                std::string value = QueryParameter(url, name);
                if (TextLower(value).rfind("http://", 0) == 0 ||
                    TextLower(value).rfind("https://", 0) == 0) {
                    target = value;
                    break;
                }
            }
        } else if (host == "r.search.yahoo.com") {
            // The target is the path segment after "/RU=", up to the next '/', percent-decoded
            // with '+' kept as is.
            if (size_t ru = path.find("/RU="); ru != std::string::npos) {
                target = PercentDecode(path.substr(ru + 4, path.find('/', ru + 4) - ru - 4), false);
            }
        } else if (host == "srd.yahoo.com") {
            // Everything after the first '*' of the whole address is the target.
            if (size_t star = url.find('*'); star != std::string::npos)
                target = url.substr(star + 1);
        }
        if (target.empty() || target == url) return url;
        url = target;
    }
    return url;
}

// Sogou's and 360 Search's redirect links, whose target the link does not carry; the page
// shows the result's address beside it instead.
bool IsOpaqueRedirect(const std::string& url) {
    // The host is compared in lower case, and the path must be exactly "/link".
    const std::string host = TextLower(HostOf(url));
    return PathOf(url) == "/link" && (host == "www.sogou.com" || host == "www.so.com");
}

// Where the page holds the link `url` (written relative or absolute, "&" plain or as
// "&amp;"), or npos.
size_t LinkPosition(const std::string& pageText, const std::string& url) {
    // Scheme and host are dropped, so both relative and absolute forms of the link on the page
    // match. The plain form is tried before the "&amp;" form.
    const std::string link = url.substr(url.find('/', url.find("://") + 3));
    const size_t at = pageText.find(link);
    if (at != std::string::npos) return at;
    return pageText.find(QString::fromStdString(link).replace("&", "&amp;").toStdString());
}

// The host of the address the page shows beside the link at `from`: the first <cite> behind
// it and in front of `bound` (where the next annotated result begins), its tags dropped.
std::string ShownHost(const std::string& pageText, size_t from, size_t bound) {
    const size_t cite = pageText.find("<cite", from);
    const size_t citeEnd = pageText.find("</cite>", cite);
    if (cite == std::string::npos || citeEnd == std::string::npos || citeEnd > bound) return {};
    const QString shown = QString::fromStdString(pageText.substr(cite, citeEnd - cite))
                              .remove(QRegularExpression("<[^>]*>"));
    const QRegularExpressionMatch host =
        QRegularExpression("(?:https?://)?([A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)+)").match(shown);
    return host.hasMatch() ? host.captured(1).toStdString() : std::string();
}

// Annotated results that cannot be scored honestly, with the reason.
std::string ExceptionReason(const std::string& page, int rank, const std::string& url) {
    // Page-specific cases come first, then host and path rules, then the check that the unwrapped
    // target has a scheme at all. A reason beginning "an ad" marks that rank as an ad for the
    // scorer.
    const std::string host = TextLower(HostOf(url));
    const std::string path = PathOf(url);
    if (page == "ecosia-what-does-god-do-to-tratorirs-1590883066") {
        return "ranks start at 2: a spelling box was counted as rank 1";
    }
    if (host == "www.bing.com" && path == "/aclick")
        return "an ad, whose page shows no target host";
    if (host == "www.baidu.com" && path == "/link")
        return "an opaque redirect whose target is not recoverable";
    if (host == "www.sogou.com" && (path == "/sogou" || path == "/web"))
        return "the engine's own search page, whose host stands in every item";
    if (host == "www.qwant.com" && url.find("t=videos") != std::string::npos) {
        return "the engine's own video viewer, naming no site";
    }
    if (page == "google-susan-boyle-make-me-a-channel-of-your-peace-1607791072" && rank == 2) {
        return "a 'people also search' card linking to the engine itself";
    }
    if (page == "google-finance-1540158323" && rank == 3) return "the header of a news box";
    if (TargetUrl(url).find("://") == std::string::npos)
        return "no web address (a news: group), so no host to search for";
    return {};
}

}  // namespace

// page.results gets every entry with its reason. page.annotated keeps the scorable (rank, host)
// pairs in rank order. page.expected holds the same pairs for lookup.
void ReadResults(const QJsonArray& results, SavedPage& page) {
    std::vector<std::pair<int, std::string>> links;
    for (const QJsonValue& result : results)
        links.emplace_back(result["rank"].toInt(), result["url"].toString().toStdString());
    // Stable, so results sharing a rank keep their annotation order.
    std::stable_sort(links.begin(), links.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string pageText;
    std::vector<size_t> positions(links.size(), std::string::npos);
    // The page text is only needed to find the shown addresses of opaque links, so it is read only
    // when at least one is present.
    if (std::any_of(links.begin(), links.end(),
                    [](const auto& l) { return IsOpaqueRedirect(l.second); })) {
        pageText = ReadSavedPage(page.file);
        for (size_t i = 0; i < links.size(); ++i)
            positions[i] = LinkPosition(pageText, links[i].second);
    }
    for (size_t i = 0; i < links.size(); ++i) {
        const auto& [rank, url] = links[i];
        page.results.push_back({rank, url, ExceptionReason(page.name, rank, url)});
        std::string host;
        if (IsOpaqueRedirect(url)) {
            // The bound is the nearest position of another found link after this one. A link not
            // found on the page gets no host and becomes unscorable.
            size_t bound = std::string::npos;
            for (size_t other : positions)
                if (other != std::string::npos && other > positions[i])
                    bound = std::min(bound, other);
            if (positions[i] != std::string::npos) host = ShownHost(pageText, positions[i], bound);
        } else if (ExceptionReason(page.name, rank, url).empty()) {
            host = HostOf(TargetUrl(url));
        }
        if (host.empty()) {
            page.unscorableRanks.insert(rank);
            continue;
        }
        page.annotated.emplace_back(rank, host);
        page.expected.emplace(rank, host);
    }
}

}  // namespace ks::test
