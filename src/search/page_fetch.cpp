#include "search/page_fetch.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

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
    ProcessPrng().Seed(
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    const int64_t span = std::llabs(static_cast<int64_t>(delay2) - delay);
    const int64_t pause = delay + ProcessPrng().Next() % span;
    if (pause > 0) sleep(static_cast<int>(pause));
}

std::string StripLeadingLineBreaks(std::string text) {
    size_t first = text.find_first_not_of("\r\n");
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

void CheckAnswerLength(const std::string& text) {
    if (text.empty()) throw FetchError("No data returned");
    if (text.size() < 10) throw FetchError("Minimal data returned");
}

std::string FetchPage(SearchRun& run, PageFetcher& fetcher) {
    run.userAgent = kUserAgent;
    std::string text = StripLeadingLineBreaks(fetcher.Get(run.requestUrl));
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

std::string SevenBitText(std::string text) {
    ClearHighBits(text.data(), text.size());
    return text;
}

namespace {

bool IsLineBreakOrTab(char c) { return c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string CleanUpPage(const std::string& text) {
    // One pass doing what six replace-alls in a row would. LF, CR and tab go first, so an
    // escape split by them counts once they are gone: a "%" is decoded with the next two
    // bytes that are none of them. No decoded byte can start or end another escape, so
    // decoding left to right matches the three replacements. Like them, it stops at the
    // first NUL byte.
    const size_t end = SearchableLength(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < end) {
        // strcspn stops at a NUL byte, the end of what is cleaned.
        const size_t plain = i + std::strcspn(text.c_str() + i, "%\n\r\t");
        out.append(text, i, plain - i);
        i = plain;
        if (i >= end) break;
        if (text[i] != '%') {
            ++i;
            continue;
        }
        size_t first = i + 1;
        while (first < end && IsLineBreakOrTab(text[first])) ++first;
        size_t second = first + 1;
        while (second < end && IsLineBreakOrTab(text[second])) ++second;
        char decoded = '\0';
        if (second < end) {
            const char a = text[first], b = text[second];
            decoded = a == '2' && b == 'E'   ? '.'
                      : a == '3' && b == 'A' ? ':'
                      : a == '2' && b == 'F' ? '/'
                                             : '\0';
        }
        if (decoded) {
            out += decoded;
            i = second + 1;
        } else {
            out += '%';
            ++i;
        }
    }
    out.append(text, end, std::string::npos);
    return out;
}

}  // namespace ks
