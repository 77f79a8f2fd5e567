/*
 * Matches a typed name against known names regardless of letter case. On failure it throws a usage
 * error that suggests up to three of the nearest known names, ranked by edit distance between
 * case-folded names.
 */
#include "cli/name_match.h"

#include <QString>
#include <algorithm>

#include "cli/cli_options.h"

namespace ks {
namespace {

constexpr size_t kNearestShown = 3;

QString Folded(const std::string& name) { return QString::fromStdString(name).toCaseFolded(); }

// Letters to insert, delete or replace to turn one name into the other.
size_t EditDistance(const QString& a, const QString& b) {
    // One row of the Levenshtein table, holding distances from the current prefix of a to each
    // prefix of b; diagonal keeps the previous row's value at j-1. For example, "bimg" and "bing"
    // differ by one replacement, so their distance is 1.
    std::vector<size_t> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = static_cast<size_t>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const size_t above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] = std::min({above + 1, row[static_cast<size_t>(j) - 1] + 1,
                                                    diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

}  // namespace

std::string MatchName(const std::string& typed, const std::vector<std::string>& known,
                      const std::string& what) {
    const QString wanted = Folded(typed);
    for (const std::string& name : known)
        if (Folded(name) == wanted) return name;

    std::vector<std::pair<size_t, std::string>> ranked;
    for (const std::string& name : known)
        ranked.emplace_back(EditDistance(wanted, Folded(name)), name);
    // A stable sort keeps names at equal distance in their known order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string nearest;
    for (size_t i = 0; i < ranked.size() && i < kNearestShown; ++i)
        nearest += (i ? ", " : "") + ranked[i].second;
    // With no known names, the message carries no list of nearest names.
    throw UsageError{"the catalogue has no " + what + " '" + typed + "'" +
                     (nearest.empty() ? "" : "; nearest: " + nearest)};
}

std::string MatchEngineName(Catalogue& catalogue, const std::string& typed) {
    // An exact-case match is tried first, before the case-insensitive search.
    if (catalogue.Locate(typed)) return typed;
    return MatchName(typed, catalogue.EngineNames(kAllCountries), "engine");
}

}  // namespace ks
