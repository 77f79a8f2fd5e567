/*
 * Builds the request for each page of a search run and stores it in the run. The address comes
 * from the script's A pieces for the first page, its B pieces for later pages, or a link cut from
 * the previous page. Setting references are expanded only in the script's own pieces. Placeholders
 * fill in the term, rank and page counters wrapped to 32 bits, and random digits or letters.
 * ExtractNextPageLink reads run.lastPageText from the previous fetch and may change the script's
 * EndKey.
 */
#include "search/query_builder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/prng.h"
#include "platform/text_escapes.h"
#include "scripts/catalogue.h"
#include "search/result_extraction.h"
#include "search/script_limits.h"
#include "search/text_ops.h"

namespace ks {
namespace {

// Only the script's own pieces may name settings: a placeholder's value (the term) or a
// link taken from a page never has one read into it.
std::string WithSettings(SearchRun& run, const std::string& piece) {
    try {
        return ExpandSettingReferences(piece, run.readSetting, run.settingValues);
    } catch (const CatalogueError& e) {
        // A bad setting reference comes out as a ScriptFault that names the script.
        throw ScriptFault("Script fault in '" + run.script.Name + "': " + e.what());
    }
}

std::string Assemble(SearchRun& run, const std::array<std::string, 10>& strings,
                     const std::array<std::string, 10>& values) {
    std::string url;
    // Each of the ten slots adds its expanded fixed piece, then its placeholder's value; an
    // unknown or empty placeholder name adds nothing.
    for (size_t k = 0; k < strings.size(); ++k)
        url += WithSettings(run, strings[k]) + PlaceholderValue(run, values[k]);
    return url;
}

std::string RandomLetters(int32_t count, char first) {
    // BuildRequestUrl refuses a larger count; the cap keeps a direct caller as safe.
    count = std::min(count, kMaxRandomLetters);
    // A zero or negative count gives no letters.
    std::string letters;
    for (int32_t i = 0; i < count; ++i)
        letters += static_cast<char>(first + ProcessPrng().Next() % 26);
    return letters;
}

// 32-bit signed arithmetic, wrapping as the counters do.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

std::string PlaceholderValue(SearchRun& run, const std::string& name) {
    const EngineScript& s = run.script;
    const bool offset = s.OffsetField == name;
    auto counted = [&](int64_t value) {
        // The offset applies only to the placeholder named by OffsetField: page 3 with OffsetField
        // "PageNo*10" and OffsetValue 1 gives "31", and a sum of 2147483648 wraps to
        // "-2147483648".
        return std::to_string(Wrap(offset ? value + s.OffsetValue : value));
    };
    if (name == "KeyWord") return run.connectedTerm;
    if (name == "RecCountA" || name == "RecCountB") return counted(run.nextRank);
    if (name == "PageNo") return counted(run.pageNumber);
    // The product is formed in 64 bits, so it wraps only once, at the end.
    if (name == "PageNo*10") return counted(static_cast<int64_t>(run.pageNumber) * 10);
    if (name == "PageNo*15") return counted(static_cast<int64_t>(run.pageNumber) * 15);
    if (name == "RandN") {
        if (!offset) return std::to_string(ProcessPrng().Next() % 10);
        // OffsetValue's magnitude is the bound: -5 and 5 both give 0 to 4, and 0 gives "0" without
        // drawing.
        const int64_t bound = std::llabs(static_cast<int64_t>(s.OffsetValue));
        return std::to_string(bound == 0 ? 0 : ProcessPrng().Next() % bound);
    }
    if (name == "RandAL") return RandomLetters(offset ? s.OffsetValue : 1, 'a');
    if (name == "RandAU") return RandomLetters(offset ? s.OffsetValue : 1, 'A');
    return {};
}

std::string ExtractNextPageLink(SearchRun& run) {
    EngineScript& s = run.script;
    const std::string& page = run.lastPageText;
    const int length = static_cast<int>(page.size());
    std::string link;
    if (s.ReverseStartKey.empty()) {
        // Without a reverse key, the link runs from the start key to the page's end.
        const int p = TextFind(page, s.StartKey);
        link = TextCopy(page, p, length - p);
    } else {
        int anchor = 0;
        if (run.startKeyPlanBLines.empty()) {
            anchor = TextFind(page, s.StartKey);
        } else {
            // The lines are tried in order, and the first one found becomes EndKey; the changed
            // script is used for every later page.
            for (const std::string& line : run.startKeyPlanBLines) {
                anchor = TextFind(page, line);
                if (anchor > 0) {
                    s.EndKey = line;
                    break;
                }
            }
        }
        const int keyLength = static_cast<int>(s.ReverseStartKey.size());
        int f = anchor;
        while (f > 0 && TextCopy(page, f, keyLength) != s.ReverseStartKey) --f;
        link = TextCopy(page, f, length - f);
    }
    const int e = TextFind(link, s.EndKey);
    // Cuts the link off from the end key on.
    link = TextDelete(link, e, static_cast<int>(link.size()) - e + 1);
    for (size_t k = 0; k < 10; ++k) {
        if (s.ReplaceThis[k].empty()) continue;
        const std::string& old =
            (k == 9 && s.ReplaceThis[k] == "[BLANK]") ? std::string(" ") : s.ReplaceThis[k];
        link = TextReplaceAll(link, old, s.ReplaceWith[k]);
    }
    return TextReplaceAll(link, " ", s.WordConnector);
}

std::string BuildRequestUrl(SearchRun& run) {
    CheckScriptNumbers(run.script);
    // Rank 1 means the first page.
    if (run.nextRank == 1) {
        run.fetchUrl = Assemble(run, run.script.AString, run.script.AValue);
    } else if (run.script.Method1) {
        run.fetchUrl = Assemble(run, run.script.BString, run.script.BValue);
    } else {
        run.fetchUrl = ExtractNextPageLink(run);
    }
    // The headers are rebuilt on every call, so they carry the current setting values.
    run.fetchHeaders.clear();
    for (const std::string& header : run.requestHeaders)
        run.fetchHeaders.push_back(WithSettings(run, header));
    // Only the returned copy is masked; fetchUrl keeps the real setting values.
    return MaskSettingValues(run.fetchUrl, run.settingValues);
}

std::string EncodeQueryTerm(const std::string& term) { return PercentEncoded(term, " "); }

}  // namespace ks
