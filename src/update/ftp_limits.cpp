/*
 * Splits a listing reply into lines within fixed bounds and keeps the session's deadline clock,
 * started at construction, which Passed and LeftMs read and from which TimeoutText chooses the
 * setting to name.
 */
#include "update/ftp_limits.h"

#include "update/ftp_client.h"

namespace ks {

// A trailing line end adds no empty last line, so "a\r\nb\n" gives ["a", "b"]; blank lines inside
// are kept as empty strings, and empty text gives no lines.
std::vector<std::string> SplitListing(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxListingLineLength) {
            throw FtpError("The server's listing has a line longer than " +
                           std::to_string(kMaxListingLineLength) + " bytes");
        }
        // Checked before the push, so exactly kMaxListingLines lines pass and one more throws.
        if (lines.size() == kMaxListingLines) {
            throw FtpError("The server's listing has more than " +
                           std::to_string(kMaxListingLines) + " lines");
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// With deadlineMs 0 or less, m_end is already reached, but Bounded() is false, so Passed() never
// reports it.
FtpDeadline::FtpDeadline(int32_t deadlineMs, int32_t readTimeoutMs)
    : m_deadlineMs(deadlineMs),
      m_readTimeoutMs(readTimeoutMs),
      m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs)) {}

bool FtpDeadline::Passed() const { return Bounded() && LeftMs() <= 0; }

int64_t FtpDeadline::LeftMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_end -
                                                                 std::chrono::steady_clock::now())
        .count();
}

std::string FtpDeadline::TimeoutText() const {
    // curl's own text for a time-out can be a stale one from earlier in the same command
    // ("sa_addr inet_ntop() failed ..."), so the reason is told here.
    if (Passed()) {
        return "Update timed out: it took longer than " + std::to_string(m_deadlineMs) +
               " ms (FTPUpdateTimeout)";
    }
    return "Connection timed out: no answer from the server within " +
           std::to_string(m_readTimeoutMs) + " ms (FTPReadTimeout)";
}

}  // namespace ks
