#include "search/result_extraction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "search/text_ops.h"

namespace ks {
namespace {

const std::string kSeparatorLine = std::string("\n") + kItemSeparator;

// A result marker for every number: prefix, the number (when numbered) and suffix.
struct MarkerShape {
    std::string prefix;
    bool numbered = false;
    std::string suffix;

    std::string For(int32_t n) const {
        return prefix + (numbered ? std::to_string(n) : "") + suffix;
    }
};

MarkerShape ResultShape(const SearchRun& run) {
    const EngineScript& s = run.script;
    if (run.pageNumber == 1) return {s.AIncStart, s.ANumberInc, s.AIncEnd};
    return {s.BIncStart, s.BNumberInc, s.BIncEnd};
}

MarkerShape TemplateShape(const std::string& line) {
    std::string w = line;
    const int d = TextFind(w, "~*~*");
    MarkerShape shape;
    shape.prefix = d == 1 ? std::string() : TextCopy(w, 1, d - 1);
    w = TextDelete(w, 1, TextFind(w, "~*~*") + 3);
    shape.numbered = TextFind(w, "false") != 1;
    shape.suffix = TextDelete(w, 1, TextFind(w, "~*~*") + 3);
    return shape;
}

bool HasSeparatorByte(const std::string& text) {
    return text.find_first_of(std::string("\n*~\0", 4)) != std::string::npos;
}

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
        : m_shape(shape), m_first(first) {
        const size_t end = SearchableLength(text);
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
    int64_t m_last = 0;
    Candidates m_constant;
    std::unordered_map<int32_t, Candidates> m_numbered;
};

// The marker loop as plainly stated, for the markers MarkerIndex does not take: search
// from the start, put a separator before the marker, remove the marker, next number.
std::string ReplaceMarkersOneByOne(std::string text, const MarkerShape& shape, int32_t first) {
    // Every round removes one marker occurrence the page had, so more rounds than the page
    // has bytes means the separators themselves keep matching.
    size_t rounds = text.size() + 1;
    for (int32_t u = first;; ++u) {
        const std::string m = shape.For(u);
        if (TextFind(text, m) == 0) return text;
        if (rounds-- == 0)
            throw ScriptFault("the result marker keeps matching the item separators");
        text = TextInsert(text, kSeparatorLine, TextFind(text, m));
        text = TextDelete(text, TextFind(text, m), static_cast<int>(m.size()));
    }
}

// The lines of text up to its first NUL byte, split at CR, LF and CR LF; a final line
// break makes no empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    const char* const base = text.data();
    const size_t end = SearchableLength(text);
    auto next = [&](char c, size_t from) {
        const void* hit = from < end ? std::memchr(base + from, c, end - from) : nullptr;
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : end;
    };
    size_t nextCr = next('\r', 0);
    size_t start = 0;
    while (start < end) {
        if (nextCr < start) nextCr = next('\r', start);
        const size_t stop = std::min(next('\n', start), nextCr);
        lines.emplace_back(base + start, stop - start);
        start = stop + ((stop + 1 < end && base[stop] == '\r' && base[stop + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// The offset of the first "</" in text[from, end), or `end`. Sixteen positions at a time
// where the processor allows: pages hold a closing tag every few dozen bytes, too often
// for a call to memchr or memmem per tag to pay.
size_t FindTagClose(const char* text, size_t from, size_t end) {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    for (; from + 17 <= end; from += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 1));
        const int mask = _mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(here, open), _mm_cmpeq_epi8(next, slash)));
        if (mask) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; from + 1 < end; ++from)
        if (text[from] == '<' && text[from + 1] == '/') return from;
    return end;
}

// TextFind(TextLower(text), "</html>") without lowering a copy of the whole page.
int FindClosingHtmlTag(const std::string& text) {
    static constexpr std::string_view kTag = "</html>";
    const size_t end = SearchableLength(text);
    for (size_t at = FindTagClose(text.data(), 0, end); at + kTag.size() <= end;
         at = FindTagClose(text.data(), at + 2, end)) {
        if (TextLower(std::string_view(text).substr(at, kTag.size())) == kTag)
            return static_cast<int>(at + 1);
    }
    return 0;
}

// TextReplaceAll(text, "</html>", "") without a second copy of the page.
void RemoveClosingHtmlTags(std::string& text) {
    static constexpr std::string_view kTag = "</html>";
    const size_t end = SearchableLength(text);
    char* const data = text.data();
    size_t read = 0, write = 0;
    while (read + kTag.size() <= end) {
        const char* hit = FindBytes(data + read, end - read, kTag);
        if (!hit) break;
        const size_t at = static_cast<size_t>(hit - data);
        if (write != read) std::memmove(data + write, data + read, at - read);
        write += at - read;
        read = at + kTag.size();
    }
    if (read == write) return;
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + text.size() - read);
}

}  // namespace

std::string PreparePageText(std::string text) {
    auto length = [&] { return static_cast<int>(text.size()); };
    int p = FindClosingHtmlTag(text);
    if (p < length() - 10) {
        RemoveClosingHtmlTags(text);
        text.insert(static_cast<size_t>(std::max(length() - 8, 0)), "</html>");
        p = FindClosingHtmlTag(text);
    }
    if (p == 0 && !text.empty()) {
        // Every byte but the last; most pages have a few NUL bytes, where the 7-bit filter
        // met a UTF-8 byte of 0x80.
        char* const last = text.data() + text.size() - 1;
        for (char* at = text.data();
             (at = static_cast<char*>(std::memchr(at, '\0', static_cast<size_t>(last - at))));)
            *at++ = ' ';
    }
    return text;
}

std::string TruncatePageText(std::string text, const EngineScript& script) {
    for (size_t k = 0; k < script.TruncStart.size(); ++k) {
        const std::string& start = script.TruncStart[k];
        const std::string& stop = script.TruncEnd[k];
        if (start.empty()) continue;
        const int s = start == "[START]" ? 1 : TextFind(text, start);
        const int e = stop == "[END]" ? static_cast<int>(text.size())
                      : stop.empty()  ? -1
                                      : TextFind(text, stop);
        if (s >= 1 && s < e) text.erase(static_cast<size_t>(s - 1), static_cast<size_t>(e - s));
    }
    return text;
}

std::string ResultMarker(const SearchRun& run, int32_t n) { return ResultShape(run).For(n); }

std::string MarkerFromTemplate(const std::string& line, int32_t n) {
    return TemplateShape(line).For(n);
}

void CutResultItems(SearchRun& run, std::string pageText) {
    const std::string text = TruncatePageText(std::move(pageText), run.script);
    const int32_t first = run.nextRank;

    MarkerShape shape;
    if (run.incPlanBLines.empty()) {
        shape = ResultShape(run);
    } else {
        for (const std::string& line : run.incPlanBLines) {
            shape = TemplateShape(line);
            if (TextFind(text, shape.For(first)) > 0) break;
        }
    }

    std::string cut;
    // The index reads numbers as digits only: a negative first number (never a run's)
    // takes the loop as stated.
    const bool plain = !HasSeparatorByte(shape.prefix) && !HasSeparatorByte(shape.suffix) &&
                       (!shape.numbered || first >= 0);
    if (plain) {
        MarkerIndex index(text, shape, first);
        SpanList spans;
        for (int32_t u = first; index.Take(u, spans) && u < INT32_MAX; ++u) {
        }
        cut.reserve(text.size() + spans.Size() * kSeparatorLine.size() + kSeparatorLine.size());
        if (run.script.TagFirst) cut += kSeparatorLine;
        size_t done = 0;
        spans.ForEach([&](size_t start, size_t stop) {
            cut.append(text, done, start - done).append(kSeparatorLine);
            done = stop;
        });
        cut.append(text, done, std::string::npos);
    } else {
        const std::string marker = shape.For(first);
        const std::string tagged = run.script.TagFirst ? kSeparatorLine + text : text;
        if (!shape.numbered && TextFind(kSeparatorLine, marker) > 0 &&
            TextFind(tagged, marker) > 0) {
            throw ScriptFault("Script fault in '" + run.script.Name + "': the result marker '" +
                              marker + "' occurs in the item separator");
        }
        try {
            cut = ReplaceMarkersOneByOne(tagged, shape, first);
        } catch (const ScriptFault& fault) {
            throw ScriptFault("Script fault in '" + run.script.Name + "': " + fault.what());
        }
    }

    // Everything in front of the first separator goes, the LF before it included.
    const int p = TextFind(cut, kItemSeparator);
    if (p > 1) cut.erase(0, static_cast<size_t>(p - 1));
    run.lastPageText = std::move(cut);
    run.resultItems = SplitLines(run.lastPageText);
}

}  // namespace ks
