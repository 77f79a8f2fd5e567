#pragma once

#include <string>

#include "tracking/tracking_records.h"

namespace ks {

// What a cut result item shows: the first web address it links to (href, any letter case,
// quoted or not) and that link's text without markup, blanks folded, at most 200 bytes.
// Both are empty when the item links nowhere.
ResultEntry DescribeResultItem(const std::string& item, int32_t rank);

}  // namespace ks
