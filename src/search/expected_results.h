#pragma once

#include <string>
#include <vector>

namespace ks {

// A link of a page: where its tag starts and where the address it holds (the href value)
// lies, in the page's cleaned text.
struct PageLink {
    size_t tagStart = 0;
    size_t valueStart = 0;
    size_t valueEnd = 0;
};

// Every href of the cleaned page text, in page order.
std::vector<PageLink> FindPageLinks(const std::string& text);

// The address a link leads to when it wraps another one (a redirect that carries the
// target as a parameter or path piece, plain or percent-encoded); empty otherwise.
std::string WrappedTarget(const std::string& linkValue);

// An address compared without scheme, "www.", letter case, percent-encoding, "&amp;", a
// fragment and a trailing slash.
std::string ComparableAddress(const std::string& address);

// The host part of a comparable address.
std::string ComparableHost(const std::string& comparable);

// A result a user names: its address (the target, or the link as the page holds it), or a
// bare host.
class ExpectedResult {
public:
    explicit ExpectedResult(const std::string& address);

    // The host a search for the result's site looks for, without "www.".
    const std::string& Host() const { return m_host; }
    // True when the link holds this result: as it stands, through the target it wraps, or,
    // for a bare host, by the host of either.
    bool IsHeldBy(const std::string& linkValue) const;

private:
    std::string m_comparable;
    std::string m_target;  // comparable, of the address it wraps where it wraps one
    std::string m_host;
    bool m_bareHost = false;
};

}  // namespace ks
