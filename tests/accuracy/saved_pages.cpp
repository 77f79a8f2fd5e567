/*
 * Loads saved result pages with their annotations, maps each page to its script era and scores a
 * script's cut of the page against the annotation. LoadSavedPages fills each page through
 * ReadResults, and EraOf picks the page's era from eras.tsv. CutSavedRealPage cuts the stored page
 * with the script, then tests every result item against every annotated host with Any Match. This
 * gives exact-rank counts and an order comparison, the longest common subsequence of the annotated
 * and found site sequences.
 */
#include "accuracy/saved_pages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "accuracy/page_annotation.h"
#include "scripts/catalogue_text.h"
#include "search/match.h"
#include "search/saved_page.h"
#include "support/temp_dir.h"

namespace ks::test {

const std::string kSerpDir = std::string(KS_SOURCE_DIR) + "/tests/data/serp";
const std::string kSogou360Dir = std::string(KS_SOURCE_DIR) + "/tests/data/serp-sogou-360";
const std::string kAccuracyCatalogue =
    std::string(KS_BINARY_DIR) + "/tests/accuracy/catalogue/SE3.DAT";
const std::string kShippedCatalogue = std::string(KS_BINARY_DIR) + "/catalogue/SE3.DAT";

namespace {

const std::string kEnginesDir = std::string(KS_SOURCE_DIR) + "/tests/accuracy/engines";

// The longest common subsequence of two site sequences.
int CommonOrderLength(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // length[i][j] is the common order length of the first i sites of `a` and the first j of `b`.
    // Example: {x,y,z} against {y,x,z} gives 2.
    std::vector<std::vector<int>> length(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            length[i][j] = a[i - 1] == b[j - 1] ? length[i - 1][j - 1] + 1
                                                : std::max(length[i - 1][j], length[i][j - 1]);
    return length[a.size()][b.size()];
}

// Appends `host` unless it repeats the last one: a result's sitelinks count once.
void AppendSite(std::vector<std::string>& sites, const std::string& host) {
    // Only adjacent repeats collapse: x,x,y,x becomes x,y,x.
    if (sites.empty() || sites.back() != host) sites.push_back(host);
}

}  // namespace

// After the heading line, each non-blank line holds engine, first and last timestamp, and script
// file, separated by whitespace. The era's name is the Name inside that script, which is what the
// catalogue is searched by.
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

// Files are taken in name order. A page is named by its annotation file without ".expected.json",
// with the .html.gz of that name beside it. An annotation that cannot be opened throws; one that
// is not a JSON object gives empty fields.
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

// The main pages come first, then the Sogou and 360 Search pages.
std::vector<SavedPage> LoadSavedPages() {
    std::vector<SavedPage> pages = LoadSavedPages(kSerpDir);
    for (SavedPage& page : LoadSavedPages(kSogou360Dir)) pages.push_back(std::move(page));
    return pages;
}

// Both ends of an era's range are inclusive, and the first matching era in file order wins.
const Era* EraOf(const std::vector<Era>& eras, const SavedPage& page) {
    for (const Era& e : eras)
        if (e.engine == page.engine && e.first <= page.timestamp && page.timestamp <= e.last)
            return &e;
    return nullptr;
}

PageCut CutSavedRealPage(Catalogue& catalogue, const std::string& engineName, const SavedPage& page,
                         bool markersGone) {
    // An engine not in the catalogue throws. With markersGone, the start markers are replaced by a
    // fixed text and the end markers and plan B are cleared, so the cut must work without them.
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
    // The verdict comes from the cut. The items are read back afterwards from the same run.
    cut.verdict = CutSavedPage(run, ReadSavedPage(page.file));
    cut.items = MeasurePage(run, {}).items;

    // Every distinct annotated host is tried against every item, so a host found at the wrong rank
    // shows up as misplaced.
    std::set<std::string> hosts;
    for (const auto& [rank, host] : page.expected) hosts.insert(host);
    std::set<std::pair<int, std::string>> recorded;
    std::vector<std::string> foundSites;
    // Ranks annotated as ads, by the reason's "an ad" prefix.
    std::set<int> adRanks;
    for (const SavedPage::Annotated& result : page.results)
        if (result.unscorable.rfind("an ad", 0) == 0) adRanks.insert(result.rank);
    run.inputs.anyMatch = true;
    // As in a run, a page judged blocked or changed in layout is not searched: it finds
    // nothing, however many sites its text names.
    const bool searched = cut.verdict.verdict != Verdict::Blocked &&
                          cut.verdict.verdict != Verdict::LayoutChanged;
    // rank is the item's index plus one. A blocked or layout-changed page leaves foundSites and
    // recorded empty.
    for (size_t i = 0; searched && i < run.resultItems.size(); ++i) {
        const int rank = static_cast<int>(i) + 1;
        const std::string& item = run.resultItems[i];
        std::vector<std::pair<size_t, std::string>> shown;  // (position in the item, host)
        for (const std::string& host : hosts) {
            run.inputs.site = host;
            if (!ExamineResultItem(run, item)) continue;
            recorded.emplace(rank, host);
            // Sorting on the host's position afterwards puts a multi-site item's hosts in the
            // order the item shows them.
            shown.emplace_back(item.find(host), host);
        }
        // An item at a rank annotated with no host (an ad, an opaque redirect) stands for
        // that result and is left out; unless the annotation counted an ad there and the
        // item shows a result: a cut that drops the ads keeps its first results in order.
        if (page.unscorableRanks.count(rank) && (shown.empty() || !adRanks.count(rank))) continue;
        std::sort(shown.begin(), shown.end());
        // An item showing no annotated site is no result; it stands in the order on its own.
        if (shown.empty()) {
            // "#rank" can never equal an annotated host, so an unnamed item lowers order precision
            // without matching anything.
            foundSites.push_back("#" + std::to_string(rank));
            cut.unnamed.push_back(rank);
        }
        for (const auto& [position, host] : shown) AppendSite(foundSites, host);
    }
    std::vector<std::string> annotatedSites;
    for (const auto& [rank, host] : page.annotated) AppendSite(annotatedSites, host);

    // Example: expected {(1,a),(2,b)} and recorded {(1,a),(3,b)} give correct 1, misplaced (3,b)
    // and missed (2,b).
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

// One line of rank and order figures per page, then the missed pairs, the unexpected pairs and the
// ranks of items showing no annotated site.
void PrintPageCut(const SavedPage& page, const PageCut& cut) {
    std::printf("  %-70s rank %2d/%2d of %2d  order %2d/%2d of %2d\n", page.name.c_str(),
                cut.correct, cut.recorded, cut.expected, cut.orderMatched, cut.orderFound,
                cut.orderAnnotated);
    for (const auto& [rank, host] : cut.missed)
        std::printf("      missed %d %s\n", rank, host.c_str());
    for (const auto& [rank, host] : cut.misplaced)
        std::printf("      not expected %d %s\n", rank, host.c_str());
    if (!cut.unnamed.empty()) {
        std::printf("      items showing no annotated site:");
        for (int rank : cut.unnamed) std::printf(" %d", rank);
        std::printf("\n");
    }
}

}  // namespace ks::test
