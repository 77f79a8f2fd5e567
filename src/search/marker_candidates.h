#pragma once

#include <string>
#include <vector>

namespace ks {

// Texts that could mark where a result or the result list begins: the tags that begin in
// text[from, to) (and may end behind it), each whole and cut behind each of its first attribute
// values
// (`<li class="b_algo"`) or inside a value before a number or a blank (`<div id="r_t`),
// short ones and those holding a separator byte left out. In
// order of first appearance, without repeats.
std::vector<std::string> TagBeginnings(const std::string& text, size_t from, size_t to);

// Where `marker` stands wholly inside text[from, to), left to right, without overlaps; the
// first `most` of them only.
std::vector<size_t> Occurrences(const std::string& text, const std::string& marker, size_t from,
                                size_t to, size_t most = std::string::npos);

}  // namespace ks
