#include "search/result_extraction.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "search/marker_cut.h"
#include "search/text_ops.h"

namespace ks {
namespace {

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

// The offset of the first LF, CR or NUL in text[from, size), or `size`: the end of the
// line there, where the searchable text ends at a NUL. Sixteen bytes at a time where the
// processor allows, so that splitting a page reads it once.
size_t FindLineEnd(const char* text, size_t from, size_t size) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
    for (; from + 16 <= size; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, nul));
        if (const int mask = _mm_movemask_epi8(hit))
            return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; from < size; ++from)
        if (text[from] == '\n' || text[from] == '\r' || text[from] == '\0') return from;
    return size;
}

// The lines of text up to its first NUL byte, split at CR, LF and CR LF; a final line
// break makes no empty last line. Written over the strings `lines` holds already, so that
// a run's pages reuse their memory.
void SplitLines(const std::string& text, std::vector<std::string>& lines) {
    const char* const base = text.data();
    const size_t size = text.size();
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t stop = FindLineEnd(base, start, size);
        if (stop == start && (stop == size || base[stop] == '\0')) break;
        if (count < lines.size()) {
            lines[count].assign(base + start, stop - start);
        } else {
            lines.emplace_back(base + start, stop - start);
        }
        ++count;
        if (stop == size || base[stop] == '\0') break;
        start = stop + (base[stop] == '\r' && stop + 1 < size && base[stop + 1] == '\n' ? 2 : 1);
    }
    lines.resize(count);
}

// The offset of the first "</" or NUL in text[from, end), or `end`. Sixteen positions at
// a time where the processor allows: pages hold a closing tag every few dozen bytes, too
// often for a call to memchr or memmem per tag to pay; the NUL that ends the search is
// found on the way.
size_t FindTagCloseOrNul(const char* text, size_t from, size_t end) {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i nul = _mm_setzero_si128();
    for (; from + 17 <= end; from += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 1));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(here, open), _mm_cmpeq_epi8(next, slash)),
                         _mm_cmpeq_epi8(here, nul)));
        if (mask) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; from + 1 < end; ++from)
        if ((text[from] == '<' && text[from + 1] == '/') || text[from] == '\0') return from;
    return end;
}

// TextFind(TextLower(text), "</html>") without lowering a copy of the whole page.
int FindClosingHtmlTag(const std::string& text) {
    static constexpr std::string_view kTag = "</html>";
    const size_t end = text.size();
    for (size_t at = FindTagCloseOrNul(text.data(), 0, end);
         at + kTag.size() <= end && text[at] != '\0';
         at = FindTagCloseOrNul(text.data(), at + 2, end)) {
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

// The page without the script's TruncStart/TruncEnd spans: `page` itself while no span is
// removed, so that most pages are not copied; else `truncated`, the copy they left.
const std::string& Truncated(const std::string& page, const EngineScript& script,
                             std::string& truncated) {
    const std::string* text = &page;
    for (size_t k = 0; k < script.TruncStart.size(); ++k) {
        const std::string& start = script.TruncStart[k];
        const std::string& stop = script.TruncEnd[k];
        if (start.empty()) continue;
        const int s = start == "[START]" ? 1 : TextFind(*text, start);
        const int e = stop == "[END]" ? static_cast<int>(text->size())
                      : stop.empty()  ? -1
                                      : TextFind(*text, stop);
        if (s < 1 || s >= e) continue;
        if (text == &page) {
            truncated = page;
            text = &truncated;
        }
        truncated.erase(static_cast<size_t>(s - 1), static_cast<size_t>(e - s));
    }
    return *text;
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
    std::string truncated;
    if (&Truncated(text, script, truncated) == &text) return text;
    return truncated;
}

std::string ResultMarker(const SearchRun& run, int32_t n) { return ResultShape(run).For(n); }

std::string MarkerFromTemplate(const std::string& line, int32_t n) {
    return TemplateShape(line).For(n);
}

void CutResultItems(SearchRun& run, const std::string& pageText) {
    std::string truncated;
    const std::string& text = Truncated(pageText, run.script, truncated);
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
    if (!HasSeparatorByte(shape.prefix) && !HasSeparatorByte(shape.suffix) &&
        (!shape.numbered || first >= 0)) {
        // The previous page's cut is no longer needed; its memory takes this one.
        cut = std::move(run.lastPageText);
        CutAtPlainMarkers(text, shape, first, run.script.TagFirst, cut);
    } else {
        const std::string marker = shape.For(first);
        const std::string tagged = run.script.TagFirst ? kSeparatorLine + text : text;
        if (!shape.numbered && TextFind(kSeparatorLine, marker) > 0 &&
            TextFind(tagged, marker) > 0) {
            throw ScriptFault("Script fault in '" + run.script.Name + "': the result marker '" +
                              marker + "' occurs in the item separator");
        }
        try {
            cut = CutAtAnyMarkers(tagged, shape, first);
        } catch (const ScriptFault& fault) {
            throw ScriptFault("Script fault in '" + run.script.Name + "': " + fault.what());
        }
        // Everything in front of the first separator goes, the LF before it included.
        const int p = TextFind(cut, kItemSeparator);
        if (p > 1) cut.erase(0, static_cast<size_t>(p - 1));
    }

    run.lastPageText = std::move(cut);
    SplitLines(run.lastPageText, run.resultItems);
}

}  // namespace ks
