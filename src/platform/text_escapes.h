#pragma once

#include <string>
#include <string_view>

namespace ks {

// The one place where text is made fit for another format: JSON, CSV, URLs and terminals.
// Page texts, cells and file contents are bytes that may hold anything; each function here
// gives a result its format can always hold.

// What NextCodePoint gives for a byte that starts no valid UTF-8 sequence.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at `at`, moving `at` past it. Overlong forms,
// surrogates and values past U+10FFFF are not valid: kNotUtf8, and `at` moves one byte.
// `at` must be below text.size().
char32_t NextCodePoint(std::string_view text, size_t& at);
void AppendUtf8(std::string& out, char32_t codePoint);

// The text with every byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// A JSON string literal, quotes included, always valid UTF-8.
std::string JsonQuoted(std::string_view text);

// One CSV field for a spreadsheet, valid UTF-8. A text starting with "=", "+", "-", "@",
// a tab or a CR gets an apostrophe in front, so that no spreadsheet takes it for a formula.
// Quoted, its double quotes doubled, when it holds a double quote, a line break or
// `separator`.
std::string CsvField(std::string_view text, std::string_view separator = ",");

// Every byte but ASCII letters, digits, "-", ".", "_", "~" and those in `keep` as %XX.
std::string PercentEncoded(std::string_view text, std::string_view keep = {});

// Text from outside (a server's reply, a file's cell) made safe to print on a terminal:
// control characters as \t, \n, \r or \xHH, bytes that are not UTF-8 as \xHH.
std::string TerminalSafe(std::string_view text);

}  // namespace ks
