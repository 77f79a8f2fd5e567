#pragma once

#include <algorithm>
#include <cstdint>

namespace ks {

// libcurl's documented bounds for its receive and send buffers; older libcurl versions cap
// the receive buffer at 512 KB, so that is the ceiling whatever the version. A buffer
// setting outside them is brought to the nearest bound.
inline long TransferRecvBufferSize(int32_t setting) {
    return std::clamp<long>(setting, 1024, 512 * 1024);
}
inline long TransferSendBufferSize(int32_t setting) {
    return std::clamp<long>(setting, 16 * 1024, 2 * 1024 * 1024);
}

}  // namespace ks
