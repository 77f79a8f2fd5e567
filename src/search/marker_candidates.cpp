#include "search/marker_candidates.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "search/marker_cut.h"

namespace ks {
namespace {

constexpr size_t kLongestTag = 300;
constexpr int kAttributeCuts = 3;
constexpr size_t kShortestMarker = 4;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::vector<std::string> TagBeginnings(const std::string& text, size_t from, size_t to) {
    std::vector<std::string> found;
    std::set<std::string> seen;
    auto add = [&](std::string marker) {
        if (marker.size() < kShortestMarker || HasSeparatorByte(marker)) return;
        if (seen.insert(marker).second) found.push_back(std::move(marker));
    };
    to = std::min(to, text.size());
    for (size_t at = text.find('<', from); at < to; at = text.find('<', at + 1)) {
        if (at + 1 >= to || !IsLetter(text[at + 1])) continue;
        const size_t limit = std::min(text.size(), at + kLongestTag);
        // Each cut is offered from the tag's start and from the attribute's own start, as
        // the blanks and attributes in front of it may differ from result to result.
        size_t attribute = std::string::npos;
        auto addCut = [&](size_t end) {
            add(text.substr(at, end - at));
            if (attribute != std::string::npos) add(text.substr(attribute, end - attribute));
        };
        char quote = 0;
        char prev = 0;
        int cuts = 0;
        for (size_t k = at + 1; k < limit && cuts <= kAttributeCuts; ++k) {
            const char c = text[k];
            if (quote) {
                // Inside a value, a marker may stop before a number that differs from
                // result to result, or before the next of several class names.
                if (c != quote) {
                    const bool digitStarts = c >= '0' && c <= '9' && !(prev >= '0' && prev <= '9');
                    if (c == ' ' || digitStarts) addCut(k);
                    prev = c;
                    continue;
                }
                quote = 0;
                ++cuts;
                // With the value left open, a marker also holds where a result carries
                // one more class name than those it was learned from.
                addCut(k);
                addCut(k + 1);
            } else if (c == '"' || c == '\'') {
                quote = c;
                // A value that differs from result to result (the result's own address)
                // may be left out as a whole.
                addCut(k + 1);
            } else if (c == '>') {
                add(text.substr(at, k + 1 - at));
                break;
            } else if (c == '<') {
                break;
            } else if (IsLetter(c) && (prev == ' ' || prev == '"' || prev == '\'')) {
                attribute = k;
            }
            prev = c;
        }
    }
    return found;
}

std::vector<size_t> Occurrences(const std::string& text, const std::string& marker, size_t from,
                                size_t to, size_t most) {
    std::vector<size_t> at;
    to = std::min(to, text.size());
    if (from >= to) return at;
    const std::string_view window(text.data() + from, to - from);
    for (size_t p = window.find(marker); p != std::string_view::npos && at.size() < most;
         p = window.find(marker, p + marker.size()))
        at.push_back(from + p);
    return at;
}

}  // namespace ks
