#pragma once

#include <string>

namespace ks {

// Gathers the server's replies from the lines of the control connection: "123-" opens a
// reply of several lines, "123 " ends one; the lines' texts are joined with blanks.
class FtpReplyReader {
public:
    struct Reply {
        int code = 0;
        std::string text;
    };

    // Forgets the reply in progress and the last one.
    void Clear();
    // One line as received, its line end included or not.
    void AddLine(std::string line);
    // The last complete reply; code 0 when none has ended since Clear.
    const Reply& Last() const { return m_last; }

private:
    std::string m_text;
    Reply m_last;
};

}  // namespace ks
