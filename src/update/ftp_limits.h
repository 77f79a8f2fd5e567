#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ks {

// A listing is a few lines; a server sending more is broken or hostile.
inline constexpr size_t kMaxListingBytes = 64 * 1024;
inline constexpr size_t kMaxListingLines = 100;
inline constexpr size_t kMaxListingLineLength = 1024;

// The lines of a listing reply of at most kMaxListingBytes, without their line ends.
// Throws FtpError when it has more than kMaxListingLines lines or a line longer than
// kMaxListingLineLength.
std::vector<std::string> SplitListing(const std::string& text);

// The time an FTP session may take in all, counted from construction, besides the read
// time-out that ends a transfer gone silent.
class FtpDeadline {
public:
    // `deadlineMs` 0 or less: no bound. `readTimeoutMs` is only named in TimeoutText.
    FtpDeadline(int32_t deadlineMs, int32_t readTimeoutMs);

    bool Bounded() const { return m_deadlineMs > 0; }
    bool Passed() const;
    // Milliseconds left; meaningful only when Bounded().
    int64_t LeftMs() const;
    // Why a transfer that timed out ended: the deadline when it has passed, else the read
    // time-out. Says "timed out" and names the setting.
    std::string TimeoutText() const;

private:
    int32_t m_deadlineMs;
    int32_t m_readTimeoutMs;
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace ks
