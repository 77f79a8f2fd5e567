// Scores the test catalogue's scripts on saved real result pages through the same path a
// saved page takes on the command line (the cut command): page preparation, clean-up,
// cut and match. For each annotated organic result, a search for its host with Any Match
// must record a hit at its rank on the page. Recall and precision are summed per script
// (one script per engine layout era) and must not fall below what the scripts reach now.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"
#include "search/match.h"
#include "search/saved_page.h"
#include "search/text_ops.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

const std::string kSerpDir = std::string(KS_SOURCE_DIR) + "/tests/data/serp";
const std::string kEnginesDir = std::string(KS_SOURCE_DIR) + "/tests/accuracy/engines";
const std::string kCatalogue = std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";
const std::string kShippedCatalogue = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

struct Era {
    std::string engine;
    long long first = 0, last = 0;
    std::string script;  // file in tests/accuracy/engines
    std::string name;    // the engine name that file gives its record
};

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
        era.name = ParseEngineText(test::ReadFile(file), era.script).script.Name;
        eras.push_back(era);
    }
    return eras;
}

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

struct Score {
    int pages = 0;
    int expected = 0;
    int recorded = 0;
    int correct = 0;
    double Recall() const { return expected ? double(correct) / expected : 1.0; }
    double Precision() const { return recorded ? double(correct) / recorded : 1.0; }
};

// What a script reaches today, to three places; a change that loses accuracy fails.
struct Floor {
    double recall;
    double precision;
};

struct SavedPage {
    std::string name;
    std::string engine;
    long long timestamp = 0;
    std::set<std::pair<int, std::string>> expected;  // (rank, host) of the scorable results
};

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
        page.timestamp = annotation["timestamp"].toInteger();
        for (const QJsonValue& result : annotation["results"].toArray()) {
            const int rank = result["rank"].toInt();
            const std::string url = result["url"].toString().toStdString();
            if (ExceptionReason(page.name, rank, url).empty())
                page.expected.emplace(rank, HostOf(TargetUrl(url)));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Cuts the page with the engine's script as the cut command does, searches it for every
// expected host with Any Match, and adds the outcome to `score`.
void ScorePage(Catalogue& catalogue, const std::string& engineName, const SavedPage& page,
               Score& score) {
    SearchRun run;
    run.nextRank = 1;
    run.pageNumber = 1;
    catalogue.LoadEngineScript(engineName, run.script, run.incPlanBLines, run.startKeyPlanBLines);
    CutSavedPage(run, ReadSavedPage(kSerpDir + "/" + page.name + ".html.gz"));

    std::set<std::pair<int, std::string>> recorded;
    std::set<std::string> hosts;
    for (const auto& [rank, host] : page.expected) hosts.insert(host);
    for (const std::string& host : hosts) {
        run.inputs.site = host;
        run.inputs.anyMatch = true;
        run.nextRank = 1;
        ExamineResultItems(run, [&](const ResultHit& hit) { recorded.emplace(hit.rank, host); });
    }
    ++score.pages;
    score.expected += static_cast<int>(page.expected.size());
    score.recorded += static_cast<int>(recorded.size());
    for (const auto& pair : recorded) score.correct += page.expected.count(pair) ? 1 : 0;
}

void ReportAndCheck(const std::map<std::string, Score>& scores,
                    const std::map<std::string, Floor>& floors) {
    std::printf("\n%-28s %6s %6s %8s %10s\n", "script", "pages", "pairs", "recall", "precision");
    for (const auto& [script, score] : scores) {
        std::printf("%-28s %6d %6d %8.4f %10.4f\n", script.c_str(), score.pages, score.expected,
                    score.Recall(), score.Precision());
    }
    for (const auto& [script, score] : scores)
        EXPECT_TRUE(floors.count(script)) << "no floor for " << script;
    // Every floor is checked: a script that scored no page has lost its pages, not kept
    // its accuracy.
    for (const auto& [script, floor] : floors) {
        auto score = scores.find(script);
        if (score == scores.end() || score->second.pages == 0 || score->second.expected == 0) {
            ADD_FAILURE() << "no saved page scored " << script << " (pages in " << kSerpDir << ")";
            continue;
        }
        // Floors are written to three places; allow their rounding, nothing more.
        EXPECT_GE(score->second.Recall() + 5e-4, floor.recall) << script;
        EXPECT_GE(score->second.Precision() + 5e-4, floor.precision) << script;
    }
}

TEST(Accuracy, EveryEngineEraKeepsItsRecallAndPrecision) {
    const std::map<std::string, Floor> floors = {
        {"ask-2007.engine", {1.000, 1.000}},         {"ask-2008-2022.engine", {1.000, 0.977}},
        {"baidu-2008-2019.engine", {1.000, 0.833}},  {"bing-2013-2014.engine", {1.000, 1.000}},
        {"bing-2015-2022.engine", {1.000, 0.915}},   {"brave-2021-2022.engine", {0.952, 0.933}},
        {"ecosia-2020-2022.engine", {1.000, 0.937}}, {"google-2015-2018.engine", {0.600, 0.545}},
        {"google-2019-2022.engine", {1.000, 0.959}}, {"naver-2014-2021.engine", {1.000, 0.918}},
        {"qwant-2016.engine", {1.000, 1.000}},       {"qwant-2021-2022.engine", {0.985, 0.970}},
        {"yahoo-1999-2003.engine", {1.000, 0.829}},  {"yahoo-2004-2017.engine", {1.000, 0.968}},
        {"yahoo-2018-2021.engine", {0.916, 0.916}},  {"yahoo-2022.engine", {1.000, 0.850}},
    };

    const std::vector<Era> eras = ReadEras();
    ASSERT_FALSE(eras.empty()) << "no script eras in tests/accuracy/eras.tsv";
    const std::vector<SavedPage> pages = LoadSavedPages();
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << kSerpDir;
    Catalogue catalogue(kCatalogue);
    std::map<std::string, Score> scores;
    for (const SavedPage& page : pages) {
        const Era* era = nullptr;
        for (const Era& e : eras)
            if (e.engine == page.engine && e.first <= page.timestamp && page.timestamp <= e.last)
                era = &e;
        ASSERT_NE(era, nullptr) << "no script era for " << page.name;
        ScorePage(catalogue, era->name, page, scores[era->script]);
    }
    ReportAndCheck(scores, floors);
}

// The shipped scripts of the engines the saved pages cover, on those engines' recent pages.
TEST(Accuracy, ShippedScriptsKeepTheirAccuracyOnRecentPages) {
    struct Shipped {
        std::string engine;
        std::string name;
        long long since;
        Floor floor;
    };
    const Shipped shipped[] = {
        {"bing", "Bing", 1577836800, {1.000, 0.951}},
        {"brave", "Brave", 0, {0.952, 0.933}},
        {"ecosia", "Ecosia", 0, {1.000, 0.937}},
        {"yahoo", "Yahoo", 1609459200, {0.943, 0.735}},
        {"baidu", "Baidu", 0, {1.000, 0.833}},
        {"naver", "Naver", 0, {1.000, 0.918}},
    };
    const std::vector<SavedPage> pages = LoadSavedPages();
    ASSERT_FALSE(pages.empty()) << "no saved pages in " << kSerpDir;
    Catalogue catalogue(kShippedCatalogue);
    std::map<std::string, Score> scores;
    std::map<std::string, Floor> floors;
    for (const Shipped& s : shipped) {
        floors[s.name] = s.floor;
        for (const SavedPage& page : pages) {
            if (page.engine == s.engine && page.timestamp >= s.since)
                ScorePage(catalogue, s.name, page, scores[s.name]);
        }
    }
    ReportAndCheck(scores, floors);
}

}  // namespace
}  // namespace ks
