#include "accuracy/saved_pages.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

std::vector<SavedPage> LoadSavedPages() {
    std::vector<SavedPage> pages;
    const QStringList files = QDir(QString::fromStdString(kSerpDir))
                                  .entryList({"*.expected.json"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        SavedPage page;
        page.name = file.chopped(static_cast<int>(strlen(".expected.json"))).toStdString();
        QFile json(QString::fromStdString(kSerpDir + "/") + file);
        if (!json.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + page.name);
        const QJsonObject annotation = QJsonDocument::fromJson(json.readAll()).object();
        page.engine = annotation["engine"].toString().toStdString();
        page.query = annotation["query"].toString().toStdString();
        page.timestamp = annotation["timestamp"].toInteger();
        for (const QJsonValue& result : annotation["results"].toArray()) {
            const int rank = result["rank"].toInt();
            const std::string url = result["url"].toString().toStdString();
            std::string reason = ExceptionReason(page.name, rank, url);
            if (reason.empty()) page.expected.emplace(rank, HostOf(TargetUrl(url)));
            page.annotated.push_back({rank, url, std::move(reason)});
        }
        pages.push_back(std::move(page));
    }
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
    if (!catalogue.Locate(engineName)) throw std::runtime_error("no engine " + engineName);
    EngineRecord record = catalogue.CurrentRecord();
    if (markersGone) {
        record.script.AIncStart = record.script.BIncStart = "<kestrel-gone-marker>";
        record.script.AIncEnd = record.script.BIncEnd = "";
        record.IncPlanB.clear();
    }
    return CutSavedRealPage(record, catalogue.LoadPageSigns(engineName), page);
}

PageCut CutSavedRealPage(const EngineRecord& record, const PageSigns& signs,
                         const SavedPage& page) {
    SearchRun run = SavedPageRun(record);
    run.inputs.term = page.query;
    run.signs = signs;
    PageCut cut;
    cut.verdict = CutSavedPage(run, ReadSavedPage(kSerpDir + "/" + page.name + ".html.gz"));
    cut.items = MeasurePage(run, {}).items;

    std::set<std::pair<int, std::string>> recorded;
    std::set<std::string> hosts;
    for (const auto& [rank, host] : page.expected) hosts.insert(host);
    for (const std::string& host : hosts) {
        run.inputs.site = host;
        run.inputs.anyMatch = true;
        run.nextRank = 1;
        ExamineResultItems(run, [&](const ResultHit& hit) { recorded.emplace(hit.rank, host); });
    }
    cut.expected = static_cast<int>(page.expected.size());
    cut.recorded = static_cast<int>(recorded.size());
    for (const auto& pair : recorded) cut.correct += page.expected.count(pair) ? 1 : 0;
    return cut;
}

}  // namespace ks::test
