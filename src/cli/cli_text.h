#pragma once

#include <cstddef>
#include <string>

namespace ks {

// A result item's text without its separator and markup, blanks folded, cut to `width`.
std::string ItemExcerpt(const std::string& item, size_t width = 100);

}  // namespace ks
