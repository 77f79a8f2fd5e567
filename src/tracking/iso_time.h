#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace ks {

// "2026-12-13T05:31:18Z": ISO 8601, UTC, whole seconds.
std::string FormatIsoTime(std::time_t time);

// "2026-12-13" (its midnight, UTC), "2026-12-13T05:31", "2026-12-13T05:31:18" or either
// with a trailing "Z"; none for anything else.
std::optional<std::time_t> ParseIsoTime(const std::string& text);

}  // namespace ks
