#include "text_ops.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ks {

size_t SearchableLength(std::string_view text) {
    const void* nul = std::memchr(text.data(), 0, text.size());
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
}

const char* FindBytes(const char* text, size_t size, std::string_view needle) {
    const size_t m = needle.size();
    if (m == 0 || m > size) return nullptr;
    if (m == 1) return static_cast<const char*>(std::memchr(text, needle[0], size));
    size_t at = 0;
#if defined(__SSE2__)
    // A position is a candidate when its first and last bytes match the needle's; only
    // candidates are compared in full. Pages are mostly markup, where a needle's first
    // byte alone (often "<") would match far too often.
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (; at + m - 1 + 16 <= size; at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last))));
        while (mask) {
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            if (std::memcmp(text + candidate + 1, needle.data() + 1, m - 2) == 0)
                return text + candidate;
            mask &= mask - 1;
        }
    }
#endif
    return static_cast<const char*>(memmem(text + at, size - at, needle.data(), m));
}

namespace {

// Offset of pattern in text[from, end), or npos; `end` is the searchable length.
size_t FindOffset(std::string_view text, std::string_view pattern, size_t from, size_t end) {
    if (pattern.empty()) return std::string_view::npos;
    if (from >= end || end - from < pattern.size()) return std::string_view::npos;
    const char* hit = FindBytes(text.data() + from, end - from, pattern);
    return hit ? static_cast<size_t>(hit - text.data()) : std::string_view::npos;
}

}  // namespace

int TextFind(std::string_view text, std::string_view pattern) {
    return TextFindFrom(text, pattern, 1);
}

int TextFindFrom(std::string_view text, std::string_view pattern, int from) {
    // Search first and look for a NUL byte only in front of the hit: pages rarely hold
    // one, and this way a search reads the text once, not twice.
    size_t offset =
        FindOffset(text, pattern, from < 1 ? 0 : static_cast<size_t>(from - 1), text.size());
    if (offset == std::string_view::npos) return 0;
    if (std::memchr(text.data(), 0, offset + pattern.size())) return 0;
    return static_cast<int>(offset + 1);
}

std::string TextCopy(std::string_view text, int start, int n) {
    if (start < 1 || static_cast<size_t>(start) > text.size() || n < 0) return {};
    return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
}

std::string TextDelete(std::string_view text, int start, int n) {
    std::string result(text);
    if (start < 1 || static_cast<size_t>(start) > text.size() || n <= 0) return result;
    result.erase(static_cast<size_t>(start - 1), static_cast<size_t>(n));
    return result;
}

std::string TextInsert(std::string_view text, std::string_view piece, int position) {
    size_t at = position < 1 ? 0 : static_cast<size_t>(position - 1);
    if (at > text.size()) at = text.size();
    std::string result;
    result.reserve(text.size() + piece.size());
    result.append(text.substr(0, at)).append(piece).append(text.substr(at));
    return result;
}

std::string TextReplaceAll(std::string_view text, std::string_view old,
                           std::string_view replacement) {
    if (text.empty() || old.empty() || text.size() < old.size()) return std::string(text);
    // The NUL byte that ends the search stays where it is, so find it once.
    const size_t end = SearchableLength(text);
    std::string result;
    size_t done = 0;
    for (size_t hit; (hit = FindOffset(text, old, done, end)) != std::string_view::npos;
         done = hit + old.size()) {
        if (result.empty()) result.reserve(text.size());
        result.append(text.substr(done, hit - done)).append(replacement);
    }
    result.append(text.substr(done));
    return result;
}

std::string TextLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

}  // namespace ks
