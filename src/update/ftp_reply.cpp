/*
 * Folds control-connection lines into replies: texts gather across "ddd-" and uncoded lines, and a
 * "ddd " line closes the reply.
 */
#include "update/ftp_reply.h"

#include <cctype>

namespace ks {

void FtpReplyReader::Clear() {
    m_text.clear();
    m_last = {};
}

void FtpReplyReader::AddLine(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(line[i])); };
    const bool coded =
        line.size() >= 4 && digit(0) && digit(1) && digit(2) && (line[3] == ' ' || line[3] == '-');
    const std::string text = coded ? line.substr(4) : line;
    if (!m_text.empty() && !text.empty()) m_text += ' ';
    m_text += text;
    // "230-Welcome" then "230 Ready" give {230, "Welcome Ready"}, and the next reply starts empty.
    if (coded && line[3] == ' ') {
        m_last = {std::stoi(line.substr(0, 3)), m_text};
        m_text.clear();
    }
}

}  // namespace ks
