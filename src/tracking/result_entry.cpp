/*
 * Finds the first absolute link in a result item's markup and the text of that link. A
 * case-insensitive scan walks each "href=" in turn, and the attribute reader takes its quoted or
 * bare value. The first value that begins with "http", in any case, is kept. The text between that
 * tag's '>' and the next "</a" is then reduced by PlainText to blank-folded text of at most
 * kTitleBytes bytes.
 */
#include "tracking/result_entry.h"

#include <cctype>

namespace ks {
namespace {

constexpr size_t kTitleBytes = 200;

// A plain scan that lowers each byte of `text` before comparing it, so the needle must already be
// lowercase; "HREF=" matches "href=". Returns npos when `from` is too close to the end or nothing
// matches.
size_t FindNoCase(const std::string& text, const std::string& lowerNeedle, size_t from) {
    for (size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < lowerNeedle.size() &&
               std::tolower(static_cast<unsigned char>(text[i + k])) == lowerNeedle[k])
            ++k;
        if (k == lowerNeedle.size()) return i;
    }
    return std::string::npos;
}

// The value of the attribute starting at `at` (just after "href="); `end` gets where it ends.
std::string AttributeValue(const std::string& item, size_t at, size_t& end) {
    while (at < item.size() && item[at] == ' ') ++at;
    // A quoted value runs to the matching quote, and `end` is left on that quote; with no closing
    // quote it takes the rest of the item and `end` becomes the item's size.
    if (at < item.size() && (item[at] == '"' || item[at] == '\'')) {
        const char quote = item[at];
        end = item.find(quote, at + 1);
        if (end == std::string::npos) end = item.size();
        return item.substr(at + 1, end - at - 1);
    }
    end = item.find_first_of(" >", at);
    if (end == std::string::npos) end = item.size();
    return item.substr(at, end - at);
}

// Drops everything from '<' through '>' and turns whitespace and NUL into single blanks. A closing
// '>' adds one blank, so "a<b>c" gives "a c". Since at most one byte is added per input byte,
// stopping at kTitleBytes caps the text at 200 bytes; trailing blanks are then trimmed.
std::string PlainText(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        if (!inTag) {
            const char blank = std::isspace(static_cast<unsigned char>(c)) || c == '\0' ? ' ' : c;
            if (!(blank == ' ' && (text.empty() || text.back() == ' '))) text += blank;
        }
        if (c == '>') {
            inTag = false;
            if (!text.empty() && text.back() != ' ') text += ' ';
        }
        if (text.size() >= kTitleBytes) break;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

ResultEntry DescribeResultItem(const std::string& item, int32_t rank) {
    // The rank is always set; the address and title stay empty when no link qualifies.
    ResultEntry entry{rank, {}, {}};
    for (size_t at = FindNoCase(item, "href=", 0); at != std::string::npos;
         at = FindNoCase(item, "href=", at + 5)) {
        size_t end = 0;
        std::string address = AttributeValue(item, at + 5, end);
        // A value that does not begin with "http", such as "/page" or "#top", is passed over and
        // the search goes on to the next href.
        if (FindNoCase(address, "http", 0) != 0) continue;
        entry.address = std::move(address);
        // The link text begins after the first '>' that follows the attribute value; "</a" is
        // searched from there, or from `end` when no '>' follows.
        const size_t textStart = item.find('>', end);
        const size_t textEnd =
            FindNoCase(item, "</a", textStart == std::string::npos ? end : textStart);
        if (textStart != std::string::npos)
            entry.title = PlainText(item.substr(textStart + 1, textEnd == std::string::npos
                                                                   ? std::string::npos
                                                                   : textEnd - textStart - 1));
        // Only the first http link counts, even when later links exist.
        break;
    }
    return entry;
}

}  // namespace ks
