#include "accuracy/saved_pages.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "scripts/catalogue_text.h"
#include "search/match.h"
#include "search/saved_page.h"
#include "search/text_ops.h"
#include "support/temp_dir.h"

namespace ks::test {

const std::string kSerpDir = std::string(KS_SOURCE_DIR) + "/tests/data/serp";
const std::string kSogou360Dir = std::string(KS_SOURCE_DIR) + "/tests/data/serp-sogou-360";
const std::string kAccuracyCatalogue =
    std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";
const std::string kShippedCatalogue = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

namespace {

const std::string kEnginesDir = std::string(KS_SOURCE_DIR) + "/tests/accuracy/engines";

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

std::string PercentDecode(const std::string& text, bool plusIsBlank) {
    std::string prepared = text;
    if (plusIsBlank) std::replace(prepared.begin(), prepared.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(prepared)).toStdString();
}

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
            if (size_t ru = path.find("/RU="); ru != std::string::npos) {
                target = PercentDecode(path.substr(ru + 4, path.find('/', ru + 4) - ru - 4), false);
            }
        } else if (host == "srd.yahoo.com") {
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
    const std::string host = TextLower(HostOf(url));
    return PathOf(url) == "/link" && (host == "www.sogou.com" || host == "www.so.com");
}

// Where the page holds the link `url` (written relative or absolute, "&" plain or as
// "&amp;"), or npos.
size_t LinkPosition(const std::string& pageText, const std::string& url) {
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

// Fills the page's scorable results, in rank order, and the ranks of those that cannot be
// scored. A redirect whose target the link does not carry is scored by the address the
// page shows beside it; each such link's shown address is looked for up to the next
// annotated link of the page.
void ReadResults(const QJsonArray& results, SavedPage& page) {
    std::vector<std::pair<int, std::string>> links;
    for (const QJsonValue& result : results)
        links.emplace_back(result["rank"].toInt(), result["url"].toString().toStdString());
    std::stable_sort(links.begin(), links.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string pageText;
    std::vector<size_t> positions(links.size(), std::string::npos);
    if (std::any_of(links.begin(), links.end(),
                    [](const auto& l) { return IsOpaqueRedirect(l.second); })) {
        pageText = ReadSavedPage(page.file);
        for (size_t i = 0; i < links.size(); ++i)
            positions[i] = LinkPosition(pageText, links[i].second);
    }
    for (size_t i = 0; i < links.size(); ++i) {
        const auto& [rank, url] = links[i];
        std::string host;
        if (IsOpaqueRedirect(url)) {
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

// The longest common subsequence of two site sequences.
int CommonOrderLength(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::vector<int>> length(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            length[i][j] = a[i - 1] == b[j - 1] ? length[i - 1][j - 1] + 1
                                                : std::max(length[i - 1][j], length[i][j - 1]);
    return length[a.size()][b.size()];
}

// Appends `host` unless it repeats the last one: a result's sitelinks count once.
void AppendSite(std::vector<std::string>& sites, const std::string& host) {
    if (sites.empty() || sites.back() != host) sites.push_back(host);
}

}  // namespace

std::vector<Era> ReadEras() {
    std::ifstream in(std::string(KS_SOURCE_DIR) + "/tests/accuracy/eras.tsv");
    std::vector<Era> eras;
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        Era era;
        fields >> era.engine >> era.first >> era.last >> era.script;
        const std::string file = kEnginesDir + "/" + era.script;
        era.name = ParseEngineText(ReadFile(file), era.script).script.Name;
        eras.push_back(era);
    }
    return eras;
}

std::vector<SavedPage> LoadSavedPages(const std::string& folder) {
    std::vector<SavedPage> pages;
    const QStringList files = QDir(QString::fromStdString(folder))
                                  .entryList({"*.expected.json"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        SavedPage page;
        page.name = file.chopped(static_cast<int>(strlen(".expected.json"))).toStdString();
        page.file = folder + "/" + page.name + ".html.gz";
        QFile json(QString::fromStdString(folder + "/") + file);
        if (!json.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + page.name);
        const QJsonObject annotation = QJsonDocument::fromJson(json.readAll()).object();
        page.engine = annotation["engine"].toString().toStdString();
        page.query = annotation["query"].toString().toStdString();
        page.timestamp = annotation["timestamp"].toInteger();
        ReadResults(annotation["results"].toArray(), page);
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<SavedPage> LoadSavedPages() {
    std::vector<SavedPage> pages = LoadSavedPages(kSerpDir);
    for (SavedPage& page : LoadSavedPages(kSogou360Dir)) pages.push_back(std::move(page));
    return pages;
}

const Era* EraOf(const std::vector<Era>& eras, const SavedPage& page) {
    for (const Era& e : eras)
        if (e.engine == page.engine && e.first <= page.timestamp && page.timestamp <= e.last)
            return &e;
    return nullptr;
}

PageCut CutSavedRealPage(Catalogue& catalogue, const std::string& engineName, const SavedPage& page,
                         bool markersGone) {
    SearchRun run;
    run.nextRank = 1;
    run.pageNumber = 1;
    run.inputs.term = page.query;
    catalogue.LoadEngineScript(engineName, run.script, run.incPlanBLines, run.startKeyPlanBLines);
    run.signs = catalogue.LoadPageSigns(engineName);
    if (markersGone) {
        run.script.AIncStart = run.script.BIncStart = "<kestrel-gone-marker>";
        run.script.AIncEnd = run.script.BIncEnd = "";
        run.incPlanBLines.clear();
    }
    PageCut cut;
    cut.verdict = CutSavedPage(run, ReadSavedPage(page.file));
    cut.items = MeasurePage(run, {}).items;

    std::set<std::string> hosts;
    for (const auto& [rank, host] : page.expected) hosts.insert(host);
    std::set<std::pair<int, std::string>> recorded;
    std::vector<std::string> foundSites;
    run.inputs.anyMatch = true;
    for (size_t i = 0; i < run.resultItems.size(); ++i) {
        const int rank = static_cast<int>(i) + 1;
        const std::string& item = run.resultItems[i];
        std::vector<std::pair<size_t, std::string>> shown;  // (position in the item, host)
        for (const std::string& host : hosts) {
            run.inputs.site = host;
            if (!ExamineResultItem(run, item)) continue;
            recorded.emplace(rank, host);
            shown.emplace_back(item.find(host), host);
        }
        if (page.unscorableRanks.count(rank)) continue;
        std::sort(shown.begin(), shown.end());
        // An item showing no annotated site is no result; it stands in the order on its own.
        if (shown.empty()) {
            foundSites.push_back("#" + std::to_string(rank));
            cut.unnamed.push_back(rank);
        }
        for (const auto& [position, host] : shown) AppendSite(foundSites, host);
    }
    std::vector<std::string> annotatedSites;
    for (const auto& [rank, host] : page.annotated) AppendSite(annotatedSites, host);

    cut.expected = static_cast<int>(page.expected.size());
    cut.recorded = static_cast<int>(recorded.size());
    for (const auto& pair : recorded) {
        if (page.expected.count(pair))
            ++cut.correct;
        else
            cut.misplaced.push_back(pair);
    }
    for (const auto& pair : page.expected)
        if (!recorded.count(pair)) cut.missed.push_back(pair);
    cut.orderAnnotated = static_cast<int>(annotatedSites.size());
    cut.orderFound = static_cast<int>(foundSites.size());
    cut.orderMatched = CommonOrderLength(annotatedSites, foundSites);
    return cut;
}

}  // namespace ks::test
