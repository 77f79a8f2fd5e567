#include "search/page_fetch.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "search/text_ops.h"

namespace ks {

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WaitBeforeRequest(SearchRun& run, const SleepFunction& sleep) {
    const int32_t delay = run.script.Delay;
    const int32_t delay2 = run.script.Delay2;
    if (delay == 0 && delay2 == 0) return;
    if (delay == delay2) {
        if (delay > 0) sleep(delay);
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    run.prng.Seed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    const int64_t span = std::llabs(static_cast<int64_t>(delay2) - delay);
    const int64_t pause = delay + run.prng.Next() % span;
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

std::string SevenBitText(std::string text) {
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7f);
    return text;
}

std::string CleanUpPage(const std::string& text) {
    std::string result = TextReplaceAll(text, "\n", "");
    result = TextReplaceAll(result, "\r", "");
    result = TextReplaceAll(result, "\t", "");
    result = TextReplaceAll(result, "%2E", ".");
    result = TextReplaceAll(result, "%3A", ":");
    return TextReplaceAll(result, "%2F", "/");
}

}  // namespace ks
