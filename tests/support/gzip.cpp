/*
 * Compresses a whole string into the gzip format with a single deflate call, for tests that need
 * compressed input.
 */
#include "support/gzip.h"

#include <zlib.h>

namespace ks::test {

std::string Gzip(const std::string& text) {
    z_stream stream{};
    // 16 added to the window bits asks zlib for a gzip wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the bound plus some slack lets one Z_FINISH call finish the stream; the string is
    // then cut to the bytes actually written.
    std::string out(deflateBound(&stream, text.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace ks::test
