#include "search/page_fetch.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/prng.h"
#include "search/script_limits.h"
#include "search/text_ops.h"

namespace ks {

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WaitBeforeRequest(SearchRun& run, const SleepFunction& sleep) {
    CheckScriptNumbers(run.script);  // bounded delays: the sums below cannot overflow
    const int32_t delay = run.script.Delay;
    const int32_t delay2 = run.script.Delay2;
    if (delay == 0 && delay2 == 0) return;
    if (delay == delay2) {
        if (delay > 0) sleep(delay);
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t span = std::llabs(static_cast<int64_t>(delay2) - delay);
    int64_t pause = 0;
    {
        // Tracking runs engines on several threads; they share the one process PRNG.
        static std::mutex prngMutex;
        std::lock_guard lock(prngMutex);
        ProcessPrng().Seed(
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
        pause = delay + ProcessPrng().Next() % span;
    }
    if (pause > 0) sleep(static_cast<int>(pause));
}

namespace {

std::string StripLeadingLineBreaks(std::string text) {
    size_t first = text.find_first_not_of("\r\n");
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

void CheckAnswerLength(const std::string& text) {
    if (text.empty()) throw FetchError("No data returned");
    if (text.size() < 10) throw FetchError("Minimal data returned");
}

}  // namespace

std::string FetchPage(SearchRun& run, PageFetcher& fetcher) {
    run.userAgent = kUserAgent;
    fetcher.Reuse(std::move(run.pageBuffer));
    fetcher.SetRequestHeaders(run.fetchHeaders);
    std::string text;
    try {
        text = StripLeadingLineBreaks(fetcher.Get(run.fetchUrl));
    } catch (const FetchError& error) {
        // A reason may quote the request; it is shown and logged like the shown URL.
        throw FetchError(MaskSettingValues(error.what(), run.settingValues), error.Status());
    }
    CheckAnswerLength(text);
    return text;
}

void ClearHighBits(char* data, size_t size) {
    // Eight bytes at a time: this runs over every byte a run downloads.
    constexpr uint64_t kMask = 0x7f7f7f7f7f7f7f7fULL;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        word &= kMask;
        std::memcpy(data + i, &word, 8);
    }
    for (; i < size; ++i) data[i] = static_cast<char>(static_cast<unsigned char>(data[i]) & 0x7f);
}

namespace {

bool IsLineBreakOrTab(char c) { return c == '\n' || c == '\r' || c == '\t'; }

// The offset of the first "%", LF, CR, tab or NUL in data[from, end), or `end`; sixteen
// bytes at a time where the processor allows, as this reads every byte of every page.
// The NUL that ends the clean-up is found on the way, not by a pass of its own.
size_t FindCleanUpByte(const char* data, size_t from, size_t end) {
#if defined(__SSE2__)
    const __m128i percent = _mm_set1_epi8('%'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  tab = _mm_set1_epi8('\t'), nul = _mm_setzero_si128();
    for (; from + 16 <= end; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, percent), _mm_cmpeq_epi8(v, lf)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab))),
            _mm_cmpeq_epi8(v, nul));
        if (const int mask = _mm_movemask_epi8(hit))
            return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; from < end; ++from)
        if (data[from] == '%' || data[from] == '\0' || IsLineBreakOrTab(data[from])) return from;
    return end;
}

}  // namespace

std::string CleanUpPage(std::string text) {
    // One pass doing what six replace-alls in a row would, in place: the text only ever
    // shrinks, so what is written never overtakes what is still to be read. LF, CR and tab
    // go first, so an escape split by them counts once they are gone: a "%" is decoded with
    // the next two bytes that are none of them. No decoded byte can start or end another
    // escape, so decoding left to right matches the three replacements. Like them, it
    // stops at the first NUL byte.
    const size_t end = text.size();
    char* const data = text.data();
    size_t out = 0;
    size_t i = 0;
    while (i < end) {
        const size_t plain = FindCleanUpByte(data, i, end);
        if (out != i) std::memmove(data + out, data + i, plain - i);
        out += plain - i;
        i = plain;
        if (i >= end || data[i] == '\0') break;
        if (data[i] != '%') {
            ++i;
            continue;
        }
        size_t first = i + 1;
        while (first < end && IsLineBreakOrTab(data[first])) ++first;
        size_t second = first + 1;
        while (second < end && IsLineBreakOrTab(data[second])) ++second;
        char decoded = '\0';
        // Both bytes in front of the first NUL: the scans above stop at none but LF, CR, tab.
        if (second < end && data[first] != '\0' && data[second] != '\0') {
            const char a = data[first], b = data[second];
            decoded = a == '2' && b == 'E'   ? '.'
                      : a == '3' && b == 'A' ? ':'
                      : a == '2' && b == 'F' ? '/'
                                             : '\0';
        }
        if (decoded) {
            data[out++] = decoded;
            i = second + 1;
        } else {
            data[out++] = '%';
            ++i;
        }
    }
    if (out != i) {
        std::memmove(data + out, data + i, text.size() - i);
        text.resize(out + text.size() - i);
    }
    return text;
}

}  // namespace ks
