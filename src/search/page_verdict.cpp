#include "search/page_verdict.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/result_extraction.h"
#include "search/text_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ks {
namespace {

// A result page links to at least this many places away from the engine; a captcha, a
// consent wall or a "nothing found" page to a handful at most.
constexpr int kManyResultLinks = 8;
// Below this a page is too small to be a result page whatever its links.
constexpr size_t kLargePage = 4000;
// Links to more sites than this many times the items found: the markers miss most results.
constexpr int kHostsPerItem = 6;

struct Sign {
    std::string_view text;  // lower case
    std::string_view what;
};

// Signs every engine's pages share. They decide only for a page that was not cut, so
// wording common on ordinary pages is safe here.
constexpr Sign kSharedBlockedSigns[] = {
    {"/sorry/index", "unusual-traffic page"},
    {"unusual traffic", "unusual-traffic page"},
    {"automated queries", "unusual-traffic page"},
    {"g-recaptcha", "captcha page"},
    {"recaptcha/api", "captcha page"},
    {"hcaptcha.com", "captcha page"},
    {"captcha-delivery.com", "captcha page"},
    {"showcaptcha", "captcha page"},
    {"captcha", "captcha page"},
    {"not a robot", "captcha page"},
    {"are you a robot", "captcha page"},
    {"challenges.cloudflare.com", "challenge page"},
    {"verify you are human", "challenge page"},
    {"consent.google.", "consent wall"},
    {"consent.yahoo.com", "consent wall"},
    {"guce.yahoo.com", "consent wall"},
    {"guce.oath.com", "consent wall"},
    {"before you continue", "consent wall"},
    {"cookie consent", "consent wall"},
    {"access denied", "access-denied page"},
    {"too many requests", "rate-limit page"},
};

constexpr std::string_view kSharedNoResultsSigns[] = {
    "did not match any documents",
    "did not match any results",
    "did not find any results",
    "did not find results",
    "no results found",
    "no results for",
    "there are no results",
    "returned no results",
    "no matching results",
    "no web results",
    "nothing was found",
    "nothing found",
};

// The part of a host that names its owner: "google" for www.google.co.uk.
std::string OwnerLabel(const std::string& host) {
    if (host.find_first_not_of("0123456789.") == std::string::npos) return host;
    std::vector<std::string> labels;
    for (size_t start = 0; start <= host.size();) {
        size_t dot = host.find('.', start);
        if (dot == std::string::npos) dot = host.size();
        labels.push_back(host.substr(start, dot - start));
        start = dot + 1;
    }
    if (labels.size() < 2) return host;
    static const std::set<std::string> kSecondLevel = {"co",  "com", "net", "org", "ac",
                                                       "gov", "edu", "ne",  "or"};
    const std::string& second = labels[labels.size() - 2];
    if (labels.size() >= 3 && kSecondLevel.count(second)) return labels[labels.size() - 3];
    return second;
}

// The last address inside `link` (a redirect carries its target after it), from its host on.
std::string TargetAddress(const std::string& link) {
    const size_t scheme = link.rfind("://");
    return scheme == std::string::npos ? std::string() : link.substr(scheme + 3);
}

std::string HostOf(const std::string& address) {
    return address.substr(0, address.find_first_of("/?#&%:\"' >\\"));
}

std::string HostOfUrl(const std::string& url) { return HostOf(TargetAddress(TextLower(url))); }

// The offset of the next "href=" in any letter case at or after `from`, or npos. Sixteen
// positions at a time where the processor allows: a "=" behind an "f" or "F" is rare
// enough in markup to check the three letters in front of it one by one.
size_t FindHref(const std::string& text, size_t from) {
    static constexpr std::string_view kHead = "hre";
    const char* const data = text.data();
    const size_t size = text.size();
    auto isHref = [&](size_t at) {
        for (size_t i = 0; i < kHead.size(); ++i)
            if ((data[at + i] | 0x20) != kHead[i]) return false;
        return true;
    };
    size_t at = from;
#if defined(__SSE2__)
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i f = _mm_set1_epi8('f');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; at + 4 + 16 <= size; at += 16) {
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 4));
        const __m128i letter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 3));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(last, equals), _mm_cmpeq_epi8(_mm_or_si128(letter, caseBit), f))));
        while (mask) {
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            if (isHref(candidate)) return candidate;
            mask &= mask - 1;
        }
    }
#endif
    for (; at + 5 <= size; ++at)
        if (data[at + 4] == '=' && (data[at + 3] | 0x20) == 'f' && isHref(at)) return at;
    return std::string::npos;
}

// ASCII letters lowered, as TextLower does.
char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Addresses and hosts are compared as TextLower would make them, without lowering a copy:
// a set of the distinct ones (open addressing), each held as the hash of its lowered bytes
// and where the bytes are: in the page, or, for a link decoded from "%" escapes, in a
// buffer of decoded links (by offset, as it grows). A page links to the same places again
// and again, so the set stays small however large the page.
class LinkKeys {
public:
    LinkKeys(const std::string& text, const std::string& decoded)
        : m_text(text), m_decoded(decoded), m_slots(64) {}

    void Add(std::string_view bytes, bool decoded) {
        uint64_t hash = 14695981039346656037ULL;  // FNV-1a
        for (char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(LowerByte(c))) * 1099511628211ULL;
        hash |= 1;  // 0 marks a free slot
        const std::string& base = decoded ? m_decoded : m_text;
        const Key key{hash, static_cast<size_t>(bytes.data() - base.data()), bytes.size(), decoded};
        if (Insert(key) && 2 * ++m_count > m_slots.size()) Grow();
    }

    int Distinct() const { return static_cast<int>(m_count); }

private:
    struct Key {
        uint64_t hash = 0;
        size_t offset = 0;
        size_t size = 0;
        bool decoded = false;
    };

    // True when the key was not in the set yet.
    bool Insert(const Key& key) {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = key.hash & mask;; at = (at + 1) & mask) {
            Key& slot = m_slots[at];
            if (slot.hash == 0) {
                slot = key;
                return true;
            }
            if (slot.hash == key.hash && SameLowered(slot, key)) return false;
        }
    }
    void Grow() {
        std::vector<Key> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Key& key : old)
            if (key.hash != 0) Insert(key);
    }
    std::string_view Bytes(const Key& key) const {
        return std::string_view(key.decoded ? m_decoded : m_text).substr(key.offset, key.size);
    }
    bool SameLowered(const Key& a, const Key& b) const {
        const std::string_view x = Bytes(a), y = Bytes(b);
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (LowerByte(x[i]) != LowerByte(y[i])) return false;
        return true;
    }

    const std::string& m_text;
    const std::string& m_decoded;
    std::vector<Key> m_slots;
    size_t m_count = 0;
};

// TextReplaceAll(text.substr(from), old, {by}) in place: left to right, resuming behind
// each replacement, up to the first NUL byte behind `from`.
void ReplaceBehind(std::string& text, size_t from, std::string_view old, char by) {
    const size_t end = from + SearchableLength(std::string_view(text).substr(from));
    char* const data = text.data();
    size_t out = from, i = from;
    while (i < end) {
        const char* hit = FindBytes(data + i, end - i, old);
        const size_t at = hit ? static_cast<size_t>(hit - data) : end;
        if (out != i) std::memmove(data + out, data + i, at - i);
        out += at - i;
        if (!hit) break;
        data[out++] = by;
        i = at + old.size();
    }
    text.erase(out, end - out);
}

constexpr std::string_view kHostEnd = "/?#&%:\"' >\\";

// Counts the distinct addresses and hosts away from the engine that the page links to,
// compared in lower case. One pass over the page, no lowered copy of it and no allocation
// per link: addresses and hosts stay where they stand in the page; only a link with "%"
// escapes is lowered and decoded, into one buffer for the page.
void CountResultLinks(const std::string& text, const std::set<std::string>& ownLabels,
                      PageSignals& signals) {
    std::string decoded;
    LinkKeys addresses(text, decoded), hosts(text, decoded);
    // Pages link to the same few hosts again and again; their owner is worked out once.
    std::unordered_map<std::string, bool> ownHosts;
    std::string lowerHost;
    constexpr size_t kAttribute = 5;  // "href="
    for (size_t at = FindHref(text, 0); at != std::string::npos;
         at = FindHref(text, at + kAttribute)) {
        size_t start = at + kAttribute;
        const char quote = start < text.size() ? text[start] : '\0';
        const size_t end = quote == '"' || quote == '\'' ? text.find(quote, ++start)
                                                         : text.find_first_of(" >", start);
        if (end == std::string::npos) break;
        std::string_view link = std::string_view(text).substr(start, end - start);
        const bool escaped = link.find('%') != std::string_view::npos;
        if (escaped) {
            const size_t from = decoded.size();
            for (char c : link) decoded += LowerByte(c);
            ReplaceBehind(decoded, from, "%3a", ':');
            ReplaceBehind(decoded, from, "%2f", '/');
            link = std::string_view(decoded).substr(from);
        }
        // "://" and the bytes that end a host have no letter case.
        const size_t scheme = link.rfind("://");
        if (scheme == std::string_view::npos) continue;
        const std::string_view address = link.substr(scheme + 3);
        const std::string_view host = address.substr(0, address.find_first_of(kHostEnd));
        if (host.find('.') == std::string_view::npos) continue;
        lowerHost.assign(host);
        for (char& c : lowerHost) c = LowerByte(c);
        auto own = ownHosts.find(lowerHost);
        if (own == ownHosts.end())
            own = ownHosts.emplace(lowerHost, ownLabels.count(OwnerLabel(lowerHost)) > 0).first;
        if (own->second) continue;
        addresses.Add(address, escaped);
        hosts.Add(host, escaped);
    }
    signals.resultLinks = addresses.Distinct();
    signals.resultHosts = hosts.Distinct();
}

bool Holds(const std::string& lower, std::string_view sign, const std::string& term) {
    if (sign.empty() || term.find(sign) != std::string::npos) return false;
    // Over the whole page, NUL bytes included; a page not cut is searched for every sign,
    // so candidates are picked by first and last letter at once.
    return FindBytes(lower.data(), lower.size(), sign) != nullptr;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok:
            return "ok";
        case Verdict::NoResults:
            return "no-results";
        case Verdict::LayoutChanged:
            return "layout-changed";
        case Verdict::Blocked:
            return "blocked";
    }
    return "ok";
}

bool IsRefusalStatus(int status) { return status == 403 || status == 429 || status == 503; }

PageVerdict RefusedPageVerdict(int status) {
    return {Verdict::Blocked, "HTTP " + std::to_string(status)};
}

PageSignals MeasurePage(const SearchRun& run, const std::string& cleanedText) {
    PageSignals signals;
    signals.bytes = cleanedText.size();
    for (const std::string& item : run.resultItems)
        if (item.rfind(kItemSeparator, 0) == 0) ++signals.items;
    // TagFirst puts a separator in front of the page's head too.
    if (run.script.TagFirst && signals.items > 0) --signals.items;
    std::set<std::string> ownLabels;
    for (const std::string& url : {run.script.HomePage, run.requestUrl})
        if (std::string host = HostOfUrl(url); !host.empty()) ownLabels.insert(OwnerLabel(host));
    CountResultLinks(cleanedText, ownLabels, signals);
    return signals;
}

PageVerdict JudgeCutPage(const SearchRun& run, const std::string& cleanedText) {
    const PageSignals s = MeasurePage(run, cleanedText);
    const bool resultPage = s.resultLinks >= kManyResultLinks && s.bytes >= kLargePage;
    const std::string cut = std::to_string(s.items) + (s.items == 1 ? " item" : " items") +
                            " for " + std::to_string(s.resultLinks) + " result links";
    if (s.items > 0) {
        // A page of one result is a page; one item among the links of dozens of sites is not.
        if (resultPage && s.items * kHostsPerItem < s.resultHosts)
            return {Verdict::LayoutChanged, cut};
        return {};
    }
    // Nothing was cut. A full result page means the markers no longer match; the signs
    // are looked for only on pages that are not, since a result page may hold any words.
    if (resultPage) return {Verdict::LayoutChanged, cut};
    const std::string lower = TextLower(cleanedText);
    const std::string term = TextLower(run.inputs.term);
    for (const std::string& sign : run.signs.blocked)
        if (Holds(lower, TextLower(sign), term))
            return {Verdict::Blocked, "the engine's sign " + Quoted(sign)};
    for (const Sign& sign : kSharedBlockedSigns)
        if (Holds(lower, sign.text, term)) return {Verdict::Blocked, std::string(sign.what)};
    for (const std::string& sign : run.signs.noResults)
        if (Holds(lower, TextLower(sign), term))
            return {Verdict::NoResults, "the engine's sign " + Quoted(sign)};
    for (std::string_view sign : kSharedNoResultsSigns)
        if (Holds(lower, sign, term)) return {Verdict::NoResults, Quoted(sign)};
    return {Verdict::NoResults, cut};
}

}  // namespace ks
