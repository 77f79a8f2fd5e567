/*
 * Normalises addresses so that links found in a page's text can be matched against results a user
 * names. Page links are located by offset in the raw text. Each address then goes through the same
 * steps: undo "&amp;", unwrap any redirect target, decode and strip it. ExpectedResult does this
 * for its own address once, at construction, and IsHeldBy does it for each link, so the two sides
 * compare as plain strings.
 */
#include "search/expected_results.h"

#include <cstring>

namespace ks {
namespace {

// Only ASCII letters change, so a lowered copy keeps every offset of the original, which
// FindPageLinks relies on.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string AsciiLower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it stays as it is: "100%" and "%zz" pass through
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string AmpersandsDecoded(std::string text) {
    // Erasing the four bytes after '&' turns "&amp;" into "&". The next search starts one past it,
    // so "&amp;amp;" becomes "&amp;", not "&".
    for (size_t at = text.find("&amp;"); at != std::string::npos; at = text.find("&amp;", at + 1))
        text.erase(at + 1, 4);
    return text;
}

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

}  // namespace

std::vector<PageLink> FindPageLinks(const std::string& text) {
    const std::string lower = AsciiLower(text);
    std::vector<PageLink> links;
    // Offsets found in the lowered copy index the original text. An unquoted value ends at a space
    // or '>', and a value with no end runs to the end of the text.
    for (size_t at = lower.find("href="); at != std::string::npos;
         at = lower.find("href=", at + 5)) {
        size_t start = at + 5;
        size_t end;
        if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
            end = text.find(text[start], start + 1);
            ++start;
        } else {
            end = text.find_first_of(" >", start);
        }
        if (end == std::string::npos) end = text.size();
        const size_t tag = text.rfind('<', at);
        links.push_back({tag == std::string::npos ? at : tag, start, end});
    }
    return links;
}

std::string WrappedTarget(const std::string& linkValue) {
    const std::string value = AmpersandsDecoded(linkValue);
    const std::string lower = AsciiLower(value);
    for (size_t at = lower.find("http", 1); at != std::string::npos;
         at = lower.find("http", at + 4)) {
        const char before = value[at - 1];
        if (before != '=' && before != '*' && before != '/') continue;
        const bool encoded = StartsWith(lower, at, "http%3a") || StartsWith(lower, at, "https%3a");
        if (!encoded && !StartsWith(lower, at, "http://") && !StartsWith(lower, at, "https://"))
            continue;
        size_t end = value.find('&', at);
        // An encoded target ends where the wrapper's own path goes on.
        if (encoded) end = std::min(end, value.find('/', at));
        return PercentDecoded(value.substr(at, end == std::string::npos ? end : end - at));
    }
    return {};
}

std::string ComparableAddress(const std::string& address) {
    std::string text = AsciiLower(PercentDecoded(PercentDecoded(AmpersandsDecoded(address))));
    for (const char* scheme : {"https://", "http://", "//"}) {
        if (StartsWith(text, 0, scheme)) {
            text.erase(0, std::strlen(scheme));
            break;
        }
    }
    if (StartsWith(text, 0, "www.")) text.erase(0, 4);
    // A fragment names a place in the page, not another page ("#:~:text=" of a snippet).
    text = text.substr(0, text.find('#'));
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

std::string ComparableHost(const std::string& comparable) {
    std::string host = comparable.substr(0, comparable.find_first_of("/?#"));
    return host.substr(0, host.find(':'));
}

ExpectedResult::ExpectedResult(const std::string& address) {
    const std::string target = WrappedTarget(address);
    m_comparable = ComparableAddress(address);
    m_target = target.empty() ? m_comparable : ComparableAddress(target);
    m_host = ComparableHost(m_target);
    // A bare host such as "example.com" has no scheme and no path, query or fragment. IsHeldBy
    // then accepts any link whose target lies on that host.
    m_bareHost = address.find("://") == std::string::npos &&
                 m_comparable.find_first_of("/?#") == std::string::npos;
}

bool ExpectedResult::IsHeldBy(const std::string& linkValue) const {
    const std::string link = ComparableAddress(linkValue);
    if (link == m_comparable || link == m_target) return true;
    const std::string wrapped = WrappedTarget(linkValue);
    const std::string target = wrapped.empty() ? link : ComparableAddress(wrapped);
    if (target == m_target) return true;
    return m_bareHost && ComparableHost(target) == m_comparable;
}

}  // namespace ks
