#pragma once

#include <string>
#include <string_view>

namespace ks {

// Byte-string operations with positions counted from 1 (0 means "not found"). Every
// search is case-sensitive, finds the first occurrence and treats the text as ending at
// its first NUL byte; the bytes after it stay in the text but are never searched. Which
// rank a page yields depends on these edge rules, so every caller goes through here.

// Position of the first `pattern` in `text`; 0 when absent, or `pattern` or `text` empty.
int TextFind(std::string_view text, std::string_view pattern);
// Same, looking only from position `from` on (from < 1 counts as 1).
int TextFindFrom(std::string_view text, std::string_view pattern, int from);
// At most n bytes from position start on; empty when start < 1, start > L(text) or n < 0.
std::string TextCopy(std::string_view text, int start, int n);
// Removes at most n bytes from position start on; nothing when start < 1,
// start > L(text) or n <= 0.
std::string TextDelete(std::string_view text, int start, int n);
// Inserts piece so that it begins at position; below 1 counts as 1, past the end appends.
std::string TextInsert(std::string_view text, std::string_view piece, int position);
// Replaces every occurrence, scanning left to right and resuming behind each replacement
// (no overlap, no second pass); unchanged when text or old is empty or text is shorter
// than old; what follows the first NUL byte comes back unchanged.
std::string TextReplaceAll(std::string_view text, std::string_view old,
                           std::string_view replacement);
// ASCII letters lowered; same length.
std::string TextLower(std::string_view text);

// Length of the searchable part of text: up to its first NUL byte.
size_t SearchableLength(std::string_view text);

// The first occurrence of `needle` in the `size` bytes at `text` (NUL bytes included), or
// nullptr; memmem's contract, sixteen positions at a time where the processor allows.
const char* FindBytes(const char* text, size_t size, std::string_view needle);

}  // namespace ks
