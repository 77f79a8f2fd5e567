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

std::string DecompressPage(const std::string& codec, const std::string& bytes) {
    if (codec != kPageCodec) throw Error("Archived page in an unknown codec '" + codec + "'");
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > kLargestPage)
        throw Error("Archived page is damaged");
    std::string page(static_cast<size_t>(size), '\0');
    const size_t got = ZSTD_decompress(page.data(), page.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(got) || got != size) throw Error("Archived page is damaged");
    return page;
}

}  // namespace ks
