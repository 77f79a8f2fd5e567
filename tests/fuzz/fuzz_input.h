#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "scripts/catalogue.h"
#include "scripts/catalogue_text.h"

namespace ks::fuzz {

// The fuzzer's bytes as text.
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// An engine record in its text form, then a line "====", then the rest (a page): the
// seeds stay readable and the fuzzer mutates both halves. The record is empty when its
// text does not parse.
inline std::pair<std::string, std::string> SplitAtPage(const std::string& text) {
    static const std::string kMark = "\n====\n";
    const size_t at = text.find(kMark);
    if (at == std::string::npos) return {text, {}};
    return {text.substr(0, at + 1), text.substr(at + kMark.size())};
}

// The record of the input's first half, or nothing when it does not parse.
inline std::optional<EngineRecord> ParseRecord(const std::string& recordText) {
    try {
        return ParseEngineText(recordText, "fuzz");
    } catch (const CatalogueError&) {
        return std::nullopt;
    }
}

}  // namespace ks::fuzz
