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
#include "support/temp_dir.h"

namespace ks {
namespace {

const std::string kSerpDir = std::string(KS_FIXTURES_DIR) + "/serp";
const std::string kEnginesDir = std::string(KS_SOURCE_DIR) + "/tests/accuracy/engines";
const std::string kCatalogue = std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";

// What each script reaches today, to three places; a change that loses accuracy fails here.
struct Floor {
    double recall;
    double precision;
};
const std::map<std::string, Floor> kFloors = {
    {"ask-2007.engine", {1.000, 1.000}},
    {"ask-2008-2022.engine", {1.000, 0.977}},
    {"baidu-2008-2019.engine", {1.000, 0.833}},
    {"bing-2013-2014.engine", {1.000, 1.000}},
    {"bing-2015-2022.engine", {1.000, 0.915}},
    {"brave-2021-2022.engine", {0.952, 0.933}},
    {"ecosia-2020-2022.engine", {1.000, 0.937}},
    {"google-2015-2018.engine", {0.600, 0.545}},
    {"google-2019-2022.engine", {1.000, 0.959}},
    {"naver-2014-2021.engine", {1.000, 0.918}},
    {"qwant-2016.engine", {1.000, 1.000}},
    {"qwant-2021-2022.engine", {0.905, 0.878}},
    {"yahoo-1999-2003.engine", {1.000, 0.827}},
    {"yahoo-2004-2017.engine", {1.000, 0.968}},
    {"yahoo-2018-2021.engine", {0.916, 0.916}},
    {"yahoo-2022.engine", {1.000, 0.850}},
};

struct Era {
    std::string engine;
    long long first = 0, last = 0;
    std::string script;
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

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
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
        if (pair.rfind(name + "=", 0) == 0) return PercentDecode(pair.substr(name.size() + 1), true);
    }
    return {};
}

// The address a result leads to: the engines' own redirect wrappers unwrapped, since the
// annotation names the result, and a wrapper host such as r.search.yahoo.com stands in
// every item and proves nothing.
std::string TargetUrl(std::string url) {
    for (int round = 0; round < 3; ++round) {
        const std::string host = Lower(HostOf(url));
        const std::string path = PathOf(url);
        std::string target;
        const bool google = (host.rfind("google.", 0) == 0 || host.rfind("www.google.", 0) == 0);
        if (google && path == "/url") {
            for (const char* name : {"q", "url"}) {
                std::string value = QueryParameter(url, name);
                if (Lower(value).rfind("http://", 0) == 0 || Lower(value).rfind("https://", 0) == 0) {
                    target = value;
                    break;
                }
            }
        } else if (host == "r.search.yahoo.com") {
            if (size_t ru = path.find("/RU="); ru != std::string::npos) {
                target = PercentDecode(path.substr(ru + 4, path.find('/', ru + 4) - ru - 4), false);
            }
        } else if (host == "srd.yahoo.com") {
            if (size_t star = url.find('*'); star != std::string::npos) target = url.substr(star + 1);
        }
        if (target.empty() || target == url) return url;
        url = target;
    }
    return url;
}

// Annotated results that cannot be scored honestly, with the reason.
std::string ExceptionReason(const std::string& page, int rank, const std::string& url) {
    const std::string host = Lower(HostOf(url));
    const std::string path = PathOf(url);
    if (page == "ecosia-what-does-god-do-to-tratorirs-1590883066") {
        return "ranks start at 2: a spelling box was counted as rank 1";
    }
    if (host == "www.bing.com" && path == "/aclick") return "an ad, whose page shows no target host";
    if (host == "www.baidu.com" && path == "/link") return "an opaque redirect whose target is not recoverable";
    if (host == "www.qwant.com" && url.find("t=videos") != std::string::npos) {
        return "the engine's own video viewer, naming no site";
    }
    if (page == "google-susan-boyle-make-me-a-channel-of-your-peace-1607791072" && rank == 2) {
        return "a 'people also search' card linking to the engine itself";
    }
    if (page == "google-finance-1540158323" && rank == 3) return "the header of a news box";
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

class Accuracy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        catalogue = new Catalogue(kCatalogue);
        for (const Era& era : ReadEras()) {
            std::ifstream in(kEnginesDir + "/" + era.script);
            std::stringstream text;
            text << in.rdbuf();
            scriptNames[era.script] = ParseEngineText(text.str(), era.script).script.Name;
        }
    }
    static void TearDownTestSuite() { delete catalogue; }

    static inline Catalogue* catalogue = nullptr;
    static inline std::map<std::string, std::string> scriptNames;
};

TEST_F(Accuracy, EveryEngineEraKeepsItsRecallAndPrecision) {
    const std::vector<Era> eras = ReadEras();
    std::map<std::string, Score> scores;
    const QStringList pages = QDir(QString::fromStdString(kSerpDir)).entryList({"*.expected.json"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pages.isEmpty()) << "no saved pages in " << kSerpDir;
    for (const QString& file : pages) {
        const std::string page = file.chopped(static_cast<int>(strlen(".expected.json"))).toStdString();
        QFile json(QString::fromStdString(kSerpDir + "/") + file);
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        const QJsonObject annotation = QJsonDocument::fromJson(json.readAll()).object();
        const std::string engine = annotation["engine"].toString().toStdString();
        const long long timestamp = annotation["timestamp"].toInteger();
        const Era* era = nullptr;
        for (const Era& e : eras)
            if (e.engine == engine && e.first <= timestamp && timestamp <= e.last) era = &e;
        ASSERT_NE(era, nullptr) << "no script era for " << page;

        std::set<std::pair<int, std::string>> expected;
        for (const QJsonValue& result : annotation["results"].toArray()) {
            const int rank = result["rank"].toInt();
            const std::string url = result["url"].toString().toStdString();
            if (!ExceptionReason(page, rank, url).empty()) continue;
            expected.emplace(rank, HostOf(TargetUrl(url)));
        }

        SearchRun run;
        run.nextRank = 1;
        run.pageNumber = 1;
        catalogue->LoadEngineScript(scriptNames[era->script], run.script, run.incPlanBLines, run.startKeyPlanBLines);
        CutSavedPage(run, ReadSavedPage(kSerpDir + "/" + page + ".html.gz"));

        std::set<std::pair<int, std::string>> recorded;
        std::set<std::string> hosts;
        for (const auto& [rank, host] : expected) hosts.insert(host);
        for (const std::string& host : hosts) {
            run.inputs.site = host;
            run.inputs.anyMatch = true;
            run.nextRank = 1;
            ExamineResultItems(run, [&](const ResultHit& hit) { recorded.emplace(hit.rank, host); });
        }
        Score& score = scores[era->script];
        ++score.pages;
        score.expected += static_cast<int>(expected.size());
        score.recorded += static_cast<int>(recorded.size());
        for (const auto& pair : recorded) score.correct += expected.count(pair) ? 1 : 0;
    }

    std::printf("\n%-28s %6s %6s %8s %10s\n", "script", "pages", "pairs", "recall", "precision");
    for (const auto& [script, score] : scores) {
        std::printf("%-28s %6d %6d %8.4f %10.4f\n", script.c_str(), score.pages, score.expected, score.Recall(),
                    score.Precision());
    }
    for (const auto& [script, score] : scores) {
        auto floor = kFloors.find(script);
        ASSERT_NE(floor, kFloors.end()) << "no floor for " << script;
        // Floors are written to three places; allow their rounding, nothing more.
        EXPECT_GE(score.Recall() + 5e-4, floor->second.recall) << script;
        EXPECT_GE(score.Precision() + 5e-4, floor->second.precision) << script;
    }
}

}  // namespace
}  // namespace ks
