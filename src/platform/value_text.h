#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ks {

// The text without blanks, tabs and carriage returns at either end.
std::string TrimBlanks(const std::string& text);

// A setting's text counts as true exactly when its upper-case form is "TRUE".
bool IsTrueText(std::string_view text);

// Reads a decimal 32-bit signed integer: optional sign, digits, nothing else.
// Throws ConversionError "'<text>' is not a valid integer value" otherwise.
int32_t TextToInteger(std::string_view text);

// As TextToInteger after any leading blanks, which the system's integer reading of files
// skips; nullopt when the text is no such number.
std::optional<int32_t> ReadIntegerText(std::string_view text);

// Decimal, no leading zeros, "-" when negative.
std::string IntegerToText(int64_t value);

}  // namespace ks
