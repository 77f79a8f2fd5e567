#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "search/marker_cut.h"
#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks {

const std::string kSeparatorLine = std::string("\n") + kItemSeparator;

bool HasSeparatorByte(const std::string& text) {
    return text.find_first_of(std::string("\n*~\0", 4)) != std::string::npos;
}

namespace {

// Start positions (0-based) of every occurrence of `pattern` in text[0, end), overlapping
// ones included.
std::vector<size_t> Occurrences(const std::string& text, size_t end, const std::string& pattern) {
    std::vector<size_t> found;
    if (pattern.empty()) return found;  // an empty marker is never found
    for (size_t from = 0; from + pattern.size() <= end;) {
        const char* hit = FindBytes(text.data() + from, end - from, pattern);
        if (!hit) break;
        const size_t at = static_cast<size_t>(hit - text.data());
        found.push_back(at);
        from = at + 1;
    }
    return found;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The spans the cut replaces by separators, ordered by start. Markers are nearly always
// taken in page order, so spans are appended to a vector; a span found in front of the
// last one moves them all into a tree for the rest of the page. A large page then costs
// no tree node per result.
class SpanList {
public:
    bool Overlaps(size_t start, size_t stop) const {
        if (!m_tree.empty()) {
            auto next = m_tree.lower_bound(stop);
            return next != m_tree.begin() && std::prev(next)->second > start;
        }
        auto next = std::lower_bound(m_ordered.begin(), m_ordered.end(),
                                     std::pair<size_t, size_t>(stop, 0));
        return next != m_ordered.begin() && std::prev(next)->second > start;
    }
    void Add(size_t start, size_t stop) {
        if (m_tree.empty() && (m_ordered.empty() || m_ordered.back().first < start)) {
            m_ordered.emplace_back(start, stop);
            return;
        }
        if (m_tree.empty()) {
            m_tree.insert(m_ordered.begin(), m_ordered.end());
            m_ordered.clear();
        }
        m_tree.emplace(start, stop);
    }
    size_t Size() const { return m_tree.empty() ? m_ordered.size() : m_tree.size(); }
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        if (m_tree.empty()) {
            for (const auto& [start, stop] : m_ordered) visit(start, stop);
        } else {
            for (const auto& [start, stop] : m_tree) visit(start, stop);
        }
    }

private:
    std::vector<std::pair<size_t, size_t>> m_ordered;
    std::map<size_t, size_t> m_tree;
};

// The spans of `text` that the marker loop replaces by separators, found in one pass over
// the page. Each marker is searched as the loop does, from the start of the page as it
// stands, where earlier markers have become separators; as no marker byte can be part of
// a separator, that is the first occurrence in the original text that overlaps no span
// already taken. Requires markers free of separator bytes. Only the numbers from `first`
// on that the page could reach are indexed: every marker taken uses up at least one byte.
class MarkerIndex {
public:
    MarkerIndex(const std::string& text, const MarkerShape& shape, int32_t first)
        : m_shape(shape), m_first(first), m_end(SearchableLength(text)) {
        const size_t end = m_end;
        m_last = static_cast<int64_t>(first) + static_cast<int64_t>(end);
        if (!shape.numbered) {
            m_constant.positions = Occurrences(text, end, shape.For(0));
            return;
        }
        if (shape.prefix.empty() && shape.suffix.empty()) {
            IndexBareNumbers(text, end);
        } else if (!shape.prefix.empty()) {
            for (size_t at : Occurrences(text, end, shape.prefix)) {
                const size_t digits = at + shape.prefix.size();
                for (size_t stop = digits; stop < end && IsDigit(text[stop]) && stop - digits < 10;
                     ++stop) {
                    AddCandidate(text, end, at, digits, stop + 1);
                }
            }
        } else {
            for (size_t at : Occurrences(text, end, shape.suffix)) {
                for (size_t start = at; start > 0 && IsDigit(text[start - 1]) && at - start < 10;
                     --start) {
                    AddCandidate(text, end, start - 1, start - 1, at);
                }
            }
        }
        for (auto& [number, list] : m_numbered)
            std::sort(list.positions.begin(), list.positions.end());
    }

    // Where the search of the page ends: its first NUL byte, or its end.
    size_t SearchableEnd() const { return m_end; }

    // Takes the first free occurrence of the marker for n; false when there is none.
    bool Take(int32_t n, SpanList& spans) {
        Candidates* list = &m_constant;
        size_t length = m_shape.For(n).size();
        if (m_shape.numbered) {
            auto it = m_numbered.find(n);
            if (it == m_numbered.end()) return false;
            list = &it->second;
        }
        for (; list->cursor < list->positions.size(); ++list->cursor) {
            const size_t at = list->positions[list->cursor];
            if (spans.Overlaps(at, at + length)) continue;
            spans.Add(at, at + length);
            ++list->cursor;
            return true;
        }
        return false;
    }

private:
    struct Candidates {
        std::vector<size_t> positions;
        size_t cursor = 0;
    };

    // A marker that is the number alone occurs wherever its digits stand, inside longer
    // runs of digits too: every digit string of up to ten digits is a candidate.
    void IndexBareNumbers(const std::string& text, size_t end) {
        for (size_t at = 0; at < end; ++at) {
            for (size_t stop = at; stop < end && IsDigit(text[stop]) && stop - at < 10; ++stop)
                AddCandidate(text, end, at, at, stop + 1);
        }
    }

    // A marker candidate at `at` whose number is text[digits, digitsEnd).
    void AddCandidate(const std::string& text, size_t end, size_t at, size_t digits,
                      size_t digitsEnd) {
        if (text[digits] == '0' && digitsEnd - digits > 1) return;  // numbers have no leading zeros
        int64_t value = 0;
        for (size_t i = digits; i < digitsEnd; ++i) value = value * 10 + (text[i] - '0');
        if (value < m_first || value > m_last || value > INT32_MAX) return;
        const size_t markerEnd = digitsEnd + m_shape.suffix.size();
        if (markerEnd > end || text.compare(digitsEnd, m_shape.suffix.size(), m_shape.suffix) != 0)
            return;
        if (m_shape.prefix.size() > digits - at ||
            text.compare(at, m_shape.prefix.size(), m_shape.prefix) != 0) {
            return;
        }
        m_numbered[static_cast<int32_t>(value)].positions.push_back(at);
    }

    MarkerShape m_shape;
    int64_t m_first = 0;
    size_t m_end = 0;
    int64_t m_last = 0;
    Candidates m_constant;
    std::unordered_map<int32_t, Candidates> m_numbered;
};

}  // namespace

void CutAtPlainMarkers(const std::string& text, const MarkerShape& shape, int32_t first,
                       bool tagFirst, std::string& cut) {
    MarkerIndex index(text, shape, first);
    SpanList spans;
    for (int32_t u = first; index.Take(u, spans) && u < INT32_MAX; ++u) {
    }
    // The cut is built from its first separator on, so that nothing in front is copied
    // only to be removed. A separator written in the page counts when it comes first; it
    // cannot run into an inserted one, which begins with the LF it lacks. Every span lies
    // in front of the first NUL byte, which ends the search for it.
    size_t firstSpan = index.SearchableEnd();
    spans.ForEach([&](size_t start, size_t) { firstSpan = std::min(firstSpan, start); });
    const char* written = FindBytes(text.data(), firstSpan, kItemSeparator);
    cut.clear();
    cut.reserve(text.size() + spans.Size() * kSeparatorLine.size() + kSeparatorLine.size());
    size_t done = 0;
    bool dropLineBreak = false;  // the LF of the first inserted separator goes with the head
    if (tagFirst) {
        dropLineBreak = true;
    } else if (written) {
        done = static_cast<size_t>(written - text.data());
    } else if (spans.Size() > 0) {
        done = firstSpan;
        dropLineBreak = true;
    }
    auto separator = [&] {
        cut.append(kSeparatorLine, dropLineBreak ? 1 : 0, std::string::npos);
        dropLineBreak = false;
    };
    if (tagFirst) separator();
    spans.ForEach([&](size_t start, size_t stop) {
        cut.append(text, done, start - done);
        separator();
        done = stop;
    });
    cut.append(text, done, std::string::npos);
}

}  // namespace ks
