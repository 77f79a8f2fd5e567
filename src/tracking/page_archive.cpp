#include "tracking/page_archive.h"

#include <zstd.h>

#include "platform/errors.h"

namespace ks {
namespace {

// Result pages are text that compresses well; a higher level costs time on every run for
// little gain.
constexpr int kCompressionLevel = 3;
// No result page is larger; a frame claiming more is damaged.
constexpr unsigned long long kLargestPage = 64ull << 20;

}  // namespace

std::string CompressPage(const std::string& page) {
    std::string out(ZSTD_compressBound(page.size()), '\0');
    const size_t size =
        ZSTD_compress(out.data(), out.size(), page.data(), page.size(), kCompressionLevel);
    if (ZSTD_isError(size))
        throw Error(std::string("Cannot compress a page: ") + ZSTD_getErrorName(size));
    out.resize(size);
    return out;
}

PageDecompressor::PageDecompressor() : m_context(ZSTD_createDCtx()) {
    if (!m_context) throw Error("Cannot set up page decompression");
}

PageDecompressor::~PageDecompressor() { ZSTD_freeDCtx(m_context); }

void PageDecompressor::Decompress(std::string_view codec, std::string_view bytes,
                                  std::string& page) {
    if (codec != kPageCodec)
        throw Error("Archived page in an unknown codec '" + std::string(codec) + "'");
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > kLargestPage)
        throw Error("Archived page is damaged");
    page.resize(static_cast<size_t>(size));
    const size_t got =
        ZSTD_decompressDCtx(m_context, page.data(), page.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(got) || got != size) {
        page.clear();
        throw Error("Archived page is damaged");
    }
}

}  // namespace ks
