#pragma once

#include <cstddef>
#include <string>

namespace ks {

// A result item's text without its separator and markup, blanks folded, cut to `width`.
std::string ItemExcerpt(const std::string& item, size_t width = 100);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);
// Tabs and line breaks would split a TSV row; engines' texts never need them.
std::string TsvField(std::string text);

}  // namespace ks
