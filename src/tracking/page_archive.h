#pragma once

#include <string>

namespace ks {

// The codec name stored beside an archived page.
inline constexpr const char* kPageCodec = "zstd";

// A page compressed for the archive.
std::string CompressPage(const std::string& page);
// The page back from the archive. Throws Error when the codec is unknown or the bytes do
// not decompress (a damaged archive entry).
std::string DecompressPage(const std::string& codec, const std::string& bytes);

}  // namespace ks
