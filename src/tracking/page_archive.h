#pragma once

#include <string>
#include <string_view>

struct ZSTD_DCtx_s;

namespace ks {

// The codec name stored beside an archived page.
inline constexpr const char* kPageCodec = "zstd";

// A page compressed for the archive.
std::string CompressPage(const std::string& page);

// Takes pages back out of the archive. One decompressor serves a whole recut, so its
// context and working memory are set up once rather than for every page.
class PageDecompressor {
public:
    PageDecompressor();
    ~PageDecompressor();
    PageDecompressor(const PageDecompressor&) = delete;
    PageDecompressor& operator=(const PageDecompressor&) = delete;

    // Fills `page` with the archived page, reusing its storage. Throws Error when the codec
    // is unknown or the bytes do not decompress (a damaged archive entry).
    void Decompress(std::string_view codec, std::string_view bytes, std::string& page);

private:
    ZSTD_DCtx_s* m_context;
};

}  // namespace ks
