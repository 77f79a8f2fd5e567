/*
 * Validates request header lines. RequestHeaderLines splits a memo, trims each line and skips
 * blank ones, then checks each with RequestHeaderProblem and checks its setting references. It
 * throws CatalogueError at the first bad line.
 */
#include "scripts/request_headers.h"

#include "platform/value_text.h"
#include "scripts/catalogue.h"
#include "scripts/setting_references.h"

namespace ks {

std::string RequestHeaderProblem(const std::string& line) {
    const size_t colon = line.find(':');
    // A colon at position 0 means an empty name, as in ": x".
    if (colon == std::string::npos || colon == 0) return "is not 'Name: value'";
    for (size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        const bool nameChar =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!nameChar) return "has a header name with a character other than A-Z a-z 0-9 -";
    }
    // The whole line is scanned, value included, so a tab anywhere in it fails.
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return "holds a control character";
    return {};
}

std::vector<std::string> RequestHeaderLines(const std::string& memo) {
    std::vector<std::string> lines;
    for (const std::string& line : MemoLines(memo)) {
        const std::string header = TrimBlanks(line);
        if (header.empty()) continue;
        if (std::string problem = RequestHeaderProblem(header); !problem.empty())
            throw CatalogueError("the request header '" + header + "' " + problem);
        // Called only so that a malformed setting reference throws; its result is not used.
        FindSettingReferences(header);
        lines.push_back(header);
    }
    return lines;
}

}  // namespace ks
