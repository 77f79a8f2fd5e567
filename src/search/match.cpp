/*
 * Decides whether a cut result item names the searched site, and turns each hit into a ResultHit
 * carrying the run's rank, page, site, term, request URL and engine.
 */
#include "search/match.h"

#include "search/text_ops.h"

namespace ks {
namespace {

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsHostChar(char c) { return IsWordChar(c) || c == '-' || c == '_'; }

}  // namespace

bool IsStrictMatch(const std::string& item, const std::string& site) {
    // For item "a.com/x" and site "a.com", TextFind gives 1, so k is 6. item[5] is "/", so k
    // becomes 7, and the "x" at item[6] makes the match loose.
    size_t k = static_cast<size_t>(TextFind(item, site)) + site.size();  // 1-based, just behind
    if (k <= item.size() && item[k - 1] == '/') ++k;
    return k > item.size() || !IsWordChar(item[k - 1]);
}

std::optional<ResultHit> ExamineResultItem(const SearchRun& run, const std::string& item) {
    const int p = TextFind(item, run.inputs.site);
    if (p == 0) return std::nullopt;
    if (!run.inputs.anyMatch && !IsStrictMatch(item, run.inputs.site)) return std::nullopt;
    // item[p - 2] is the byte just before the match: site "b.com" in "ab.com" gives p 2, and the
    // "a" rejects it.
    if (p > 1 && IsHostChar(item[p - 2])) return std::nullopt;
    ResultHit hit;
    hit.rank = run.nextRank - 1;
    hit.page = run.pageNumber;
    hit.site = run.inputs.site;
    hit.term = run.inputs.term;
    hit.requestUrl = run.requestUrl;
    hit.engineName = run.script.Name;
    hit.engineHomePage = run.script.HomePage;
    return hit;
}

void ExamineResultItems(SearchRun& run, const std::function<void(const ResultHit&)>& onHit) {
    // The count is read afresh for every item, as the list is the run's own.
    for (size_t i = 0; i < run.resultItems.size(); ++i) {
        ++run.nextRank;
        if (auto hit = ExamineResultItem(run, run.resultItems[i])) onHit(*hit);
    }
}

}  // namespace ks
