#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ks {

// A result item's text without its separator and markup, blanks folded, cut to `width`
// bytes, readable on a terminal (see ReadableText).
std::string ItemExcerpt(const std::string& item, size_t width = 100);

// A page's bytes for a reader: UTF-8 as it is, any other byte taken as a Latin-1
// character, control characters escaped as TerminalSafe does.
std::string ReadableText(std::string_view bytes);

}  // namespace ks
