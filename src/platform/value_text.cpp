/*
 * Small rules for turning setting and cell text into values: trimming, a case-insensitive TRUE,
 * strict 32-bit integer parsing, and a lenient form that skips leading spaces.
 */
#include "value_text.h"

#include <charconv>

#include "errors.h"

namespace ks {

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsTrueText(std::string_view text) {
    if (text.size() != 4) return false;
    static constexpr std::string_view kTrue = "TRUE";
    // Only ASCII a to z are upper-cased, so "True" and "tRUE" both count, and any text that is not
    // four bytes long fails at once.
    for (size_t i = 0; i < 4; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kTrue[i]) return false;
    }
    return true;
}

int32_t TextToInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // from_chars accepts a leading minus but no plus, so one '+' is stripped first. The last test
    // rejects "+-5", which would otherwise parse as -5. Overflow sets ec, so "2147483648" fails.
    if (digits.empty() || ec != std::errc() || ptr != end ||
        (digits.front() == '-' && text.front() == '+')) {
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    }
    return value;
}

std::optional<int32_t> ReadIntegerText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    try {
        return TextToInteger(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::string IntegerToText(int64_t value) { return std::to_string(value); }

}  // namespace ks
