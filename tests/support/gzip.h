#pragma once

#include <string>

namespace ks::test {

// `text` compressed into the gzip format, as a server sends it with
// "Content-Encoding: gzip".
std::string Gzip(const std::string& text);

}  // namespace ks::test
