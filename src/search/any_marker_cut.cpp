// The marker loop for markers that may hold separator bytes, so that a marker can match
// across a separator the loop has put in, or take part of one away. Each round still costs
// only what it touches: the unnumbered marker works along the page, the numbered one looks
// only where its number's digits stand.
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "search/marker_cut.h"
#include "search/result_extraction.h"
#include "search/text_ops.h"

namespace ks {
namespace {

constexpr const char* kEndlessReason = "the result marker keeps matching the item separators";

// An unnumbered marker. No occurrence can start in front of the last change less the
// marker's length, so the page is worked from left to right: `m_done` holds the page up to
// the work point as it stands, `m_text` from `m_rest` on is still as it came.
class ConstantMarkerCut {
public:
    ConstantMarkerCut(const std::string& text, const std::string& marker)
        : m_text(text), m_marker(marker), m_end(SearchableLength(text)) {}

    std::string Run() {
        const size_t length = m_marker.size();
        if (length == 0 || m_marker.find('\0') != std::string::npos) return m_text;
        size_t rounds = m_text.size() + 1;
        for (size_t from = 0;;) {
            const size_t p = Find(from);
            if (p == std::string::npos) break;
            if (rounds-- == 0) throw ScriptFault(kEndlessReason);
            Take(p + length);
            m_done.insert(p, kSeparatorLine);
            // A new first occurrence must reach into the separator just put in.
            const size_t q = Find(p + 1 >= length ? p + 1 - length : 0);
            Take(q + length);
            m_done.erase(q, length);
            // ... and one after the removal must reach across the joint.
            from = q + 1 >= length ? q + 1 - length : 0;
        }
        return m_done + m_text.substr(m_rest);
    }

private:
    // The first occurrence at or after `from` in the page as it stands, ending in front of
    // its first NUL byte (m_done never holds one); npos when there is none.
    size_t Find(size_t from) const {
        const size_t length = m_marker.size();
        const size_t done = m_done.size();
        if (from < done) {
            if (const void* hit =
                    memmem(m_done.data() + from, done - from, m_marker.data(), length))
                return static_cast<size_t>(static_cast<const char*>(hit) - m_done.data());
            const size_t start = std::max(from, done >= length - 1 ? done - (length - 1) : 0);
            const std::string joint =
                m_done.substr(start) + m_text.substr(m_rest, std::min(length - 1, m_end - m_rest));
            if (const size_t at = joint.find(m_marker); at != std::string::npos) return start + at;
        }
        const size_t start = m_rest + (from > done ? from - done : 0);
        if (start >= m_end) return std::string::npos;
        const void* hit = memmem(m_text.data() + start, m_end - start, m_marker.data(), length);
        if (!hit) return std::string::npos;
        return done + static_cast<size_t>(static_cast<const char*>(hit) - m_text.data()) - m_rest;
    }

    // Moves untouched text into m_done until it reaches `upto`.
    void Take(size_t upto) {
        if (upto <= m_done.size()) return;
        const size_t count = upto - m_done.size();
        m_done.append(m_text, m_rest, count);
        m_rest += count;
    }

    const std::string& m_text;
    const std::string m_marker;
    const size_t m_end;
    std::string m_done;
    size_t m_rest = 0;
};

bool IsNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// A numbered marker. Its number is digits (and a minus), which no separator holds, so every
// occurrence has its number on bytes of the page as it came, and occurrences come in the
// order of those bytes. The page is kept as it came, with the bytes removed marked and
// the text put in front of each byte beside it; a number's occurrences are looked for only
// where its digits stand.
class NumberedMarkerCut {
public:
    NumberedMarkerCut(const std::string& text, const MarkerShape& shape, int32_t first)
        : m_text(text),
          m_shape(shape),
          m_first(first),
          m_end(SearchableLength(text)),
          m_removed(text.size(), false) {
        m_last = static_cast<int64_t>(first) + static_cast<int64_t>(text.size());
        for (size_t at = 0; at < m_end; ++at) {
            std::string number;
            for (size_t i = at; i < m_end && IsNumberByte(text[i]) && number.size() < 11; ++i) {
                number += text[i];
                AddCandidate(number, at);
            }
        }
    }

    std::string Run() {
        if (HasNul(m_shape.prefix) || HasNul(m_shape.suffix)) return m_text;
        for (int64_t u = m_first; u <= INT32_MAX; ++u) {
            const std::optional<Occurrence> found = FindFirst(u);
            if (!found) break;
            Insert(found->start, kSeparatorLine);
            Remove(*FindFirst(u), m_shape.For(static_cast<int32_t>(u)).size());
        }
        std::string cut;
        for (size_t key = 0; key <= m_text.size(); ++key) {
            cut += Inserted(key);
            if (key < m_text.size() && !m_removed[key]) cut += m_text[key];
        }
        return cut;
    }

private:
    // A byte of the page as it stands: byte `offset` of the text put in front of original
    // byte `key`, or the original byte itself when `offset` is that text's length.
    struct Ref {
        size_t key;
        size_t offset;
    };
    struct Occurrence {
        Ref start;
        Ref last;
    };

    static bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

    const std::string& Inserted(size_t key) const {
        static const std::string kNone;
        auto it = m_inserted.find(key);
        return it == m_inserted.end() ? kNone : it->second;
    }
    bool IsOriginal(Ref ref) const { return ref.offset == Inserted(ref.key).size(); }
    char At(Ref ref) const {
        return IsOriginal(ref) ? m_text[ref.key] : Inserted(ref.key)[ref.offset];
    }
    bool Present(size_t key) const { return key < m_text.size() && !m_removed[key]; }

    std::optional<Ref> Next(Ref ref) const {
        if (!IsOriginal(ref)) {
            ++ref.offset;
            if (!IsOriginal(ref) || Present(ref.key)) return ref;
        }
        for (size_t key = ref.key + 1; key <= m_text.size(); ++key) {
            if (!Inserted(key).empty()) return Ref{key, 0};
            if (Present(key)) return Ref{key, 0};
        }
        return std::nullopt;
    }

    std::optional<Ref> Prev(Ref ref) const {
        if (ref.offset > 0) return Ref{ref.key, ref.offset - 1};
        for (size_t key = ref.key; key-- > 0;) {
            const size_t inserted = Inserted(key).size();
            if (Present(key)) return Ref{key, inserted};
            if (inserted > 0) return Ref{key, inserted - 1};
        }
        return std::nullopt;
    }

    // The occurrence of u's marker whose number starts on original byte `at`, if any.
    std::optional<Occurrence> Match(size_t at, int64_t u) const {
        if (!Present(at)) return std::nullopt;
        const std::string tail = std::to_string(u) + m_shape.suffix;
        Ref last{at, Inserted(at).size()};
        for (size_t i = 0; i < tail.size(); ++i) {
            if (i > 0) {
                const std::optional<Ref> next = Next(last);
                if (!next) return std::nullopt;
                last = *next;
            }
            if (At(last) != tail[i]) return std::nullopt;
        }
        Ref start{at, Inserted(at).size()};
        for (size_t i = m_shape.prefix.size(); i-- > 0;) {
            const std::optional<Ref> prev = Prev(start);
            if (!prev || At(*prev) != m_shape.prefix[i]) return std::nullopt;
            start = *prev;
        }
        // Searches end at the page's first NUL byte, which stays where it was.
        const bool beforeEnd = IsOriginal(last) ? last.key < m_end : last.key <= m_end;
        if (!beforeEnd) return std::nullopt;
        return Occurrence{start, last};
    }

    std::optional<Occurrence> FindFirst(int64_t u) const {
        auto it = m_candidates.find(u);
        if (it == m_candidates.end()) return std::nullopt;
        for (size_t at : it->second)
            if (std::optional<Occurrence> found = Match(at, u)) return found;
        return std::nullopt;
    }

    void Insert(Ref ref, const std::string& text) { m_inserted[ref.key].insert(ref.offset, text); }

    void Remove(const Occurrence& occurrence, size_t length) {
        std::vector<Ref> refs = {occurrence.start};
        while (refs.size() < length) refs.push_back(*Next(refs.back()));
        // Number bytes are original ones; when the removal brings two together, the
        // numbers across the joint are new candidates.
        const std::optional<Ref> before = Prev(refs.front());
        const std::optional<Ref> after = Next(refs.back());
        const bool joint = before && after && IsOriginal(*before) && IsOriginal(*after) &&
                           IsNumberByte(At(*before)) && IsNumberByte(At(*after));
        // From the back, so that the offsets still to come stay valid.
        for (size_t i = refs.size(); i-- > 0;) {
            const Ref ref = refs[i];
            if (IsOriginal(ref)) {
                m_removed[ref.key] = true;
            } else {
                m_inserted[ref.key].erase(ref.offset, 1);
            }
        }
        if (joint) AddJointCandidates(before->key, after->key);
    }

    void AddJointCandidates(size_t left, size_t right) {
        std::vector<size_t> starts = {left};
        for (Ref ref{left, Inserted(left).size()}; starts.size() < 11;) {
            const std::optional<Ref> prev = Prev(ref);
            if (!prev || !IsOriginal(*prev) || !IsNumberByte(At(*prev))) break;
            starts.push_back(prev->key);
            ref = *prev;
        }
        for (size_t start : starts) {
            std::string number;
            std::optional<Ref> ref = Ref{start, Inserted(start).size()};
            bool crossed = false;
            while (ref && IsOriginal(*ref) && IsNumberByte(At(*ref)) && number.size() < 11) {
                number += At(*ref);
                crossed = crossed || ref->key == right;
                if (crossed) AddCandidate(number, start, true);
                ref = Next(*ref);
            }
        }
    }

    // Registers `at` for the number `text` spells the way std::to_string writes it.
    void AddCandidate(const std::string& text, size_t at, bool keepOrder = false) {
        const size_t digits = text[0] == '-' ? 1 : 0;
        if (digits == text.size() || text.find('-', digits) != std::string::npos) return;
        if (text[digits] == '0' && (text.size() > digits + 1 || digits == 1)) return;
        int64_t value = 0;
        for (size_t i = digits; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
        if (digits == 1) value = -value;
        if (value < m_first || value > m_last) return;
        std::vector<size_t>& list = m_candidates[value];
        if (!keepOrder) {
            list.push_back(at);
            return;
        }
        auto it = std::lower_bound(list.begin(), list.end(), at);
        if (it == list.end() || *it != at) list.insert(it, at);
    }

    const std::string& m_text;
    const MarkerShape& m_shape;
    const int64_t m_first;
    int64_t m_last = 0;
    const size_t m_end;
    std::vector<bool> m_removed;
    std::unordered_map<size_t, std::string> m_inserted;
    std::unordered_map<int64_t, std::vector<size_t>> m_candidates;
};

}  // namespace

std::string CutAtAnyMarkers(const std::string& tagged, const MarkerShape& shape, int32_t first) {
    if (!shape.numbered) return ConstantMarkerCut(tagged, shape.For(first)).Run();
    return NumberedMarkerCut(tagged, shape, first).Run();
}

}  // namespace ks
