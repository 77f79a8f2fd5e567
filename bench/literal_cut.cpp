/*
 * Splits a cleaned page into result items the literal way: each numbered marker is replaced by a
 * separator line, the text before the first separator is dropped, and the rest is split at line
 * breaks.
 */
#include "literal_cut.h"

#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks::reference {

void LiteralCutResultItems(SearchRun& run, const std::string& pageText) {
    const std::string separatorLine = std::string("\n") + kItemSeparator;
    std::string t = TruncatePageText(pageText, run.script);

    int32_t u = run.nextRank;
    const std::string* line = nullptr;
    std::string m;
    // With plan B lines, the first template whose marker for the start rank is found on the page
    // is kept. If none is found, the last one stays, and the loop below finds nothing.
    if (run.incPlanBLines.empty()) {
        m = ResultMarker(run, u);
    } else {
        for (const std::string& candidate : run.incPlanBLines) {
            line = &candidate;
            m = MarkerFromTemplate(candidate, u);
            if (TextFind(t, m) > 0) break;
        }
    }
    if (run.script.TagFirst) t = TextInsert(t, separatorLine, 1);
    while (TextFind(t, m) > 0) {
        t = TextInsert(t, separatorLine, TextFind(t, m));
        t = TextDelete(t, TextFind(t, m), static_cast<int>(m.size()));
        ++u;
        m = line ? MarkerFromTemplate(*line, u) : ResultMarker(run, u);
    }
    const int p = TextFind(t, kItemSeparator);
    // Deletes the p - 1 characters before the first separator, so the kept text starts with it.
    t = TextDelete(t, 1, p - 1);
    run.lastPageText = t;

    run.resultItems.clear();
    std::string current;
    bool open = false;
    // CR, LF and CRLF each end one item, and a NUL byte stops the split. A final item without a
    // line break is kept only if it is not empty.
    for (size_t i = 0; i < t.size() && t[i] != '\0'; ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            run.resultItems.push_back(current);
            current.clear();
            open = false;
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            current += t[i];
            open = true;
        }
    }
    if (open) run.resultItems.push_back(current);
}

}  // namespace ks::reference
