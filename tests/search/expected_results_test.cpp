// How engine learn recognises a result the user names in the links of a page.
#include "search/expected_results.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(ExpectedResult, MatchesTheLinkWhateverTheFormOfTheAddress) {
    struct Case {
        std::string expected;
        std::string link;  // an href value as the cleaned page holds it
        bool held;
    };
    const Case cases[] = {
        {"https://www.kestrel.example/birds/", "http://kestrel.example/birds", true},
        {"http://kestrel.example/a b", "http://kestrel.example/a%20b", true},
        {"http://kestrel.example/?a=1&b=2", "http://kestrel.example/?a=1&amp;b=2", true},
        {"http://kestrel.example/birds", "http://kestrel.example/bird", false},
        {"https://kestrel.example/birds", "https://kestrel.example/birds/#:~:text=kestrel", true},
        // The engine's redirects, the target as a parameter or path piece.
        {"https://kestrel.example/birds",
         "/url?q=https://kestrel.example/birds&amp;sa=U&amp;ved=2ah", true},
        {"https://www.kestrel.example/birds",
         "https://r.search.yahoo.com/_ylt=A/RV=2/RE=1/RO=10/"
         "RU=https%3a%2f%2fwww.kestrel.example%2fbirds/RK=2/RS=x-",
         true},
        {"http://kestrel.example/", "http://srd.yahoo.com/S=2766679/R=1/*http://kestrel.example/",
         true},
        // The user may name the redirect itself, or the target of a redirect the page
        // shows plain.
        {"https://www.google.com/url?q=https://kestrel.example/birds&sa=U",
         "https://kestrel.example/birds", true},
        {"http://www.baidu.com/link?url=Xy7Qm", "http://www.baidu.com/link?url=Xy7Qm", true},
        {"http://www.baidu.com/link?url=Xy7Qm", "http://www.baidu.com/link?url=Ab3", false},
        // A bare host stands for any address on it.
        {"kestrel.example", "https://www.kestrel.example/any/page", true},
        {"kestrel.example", "/url?q=http://kestrel.example/x&amp;sa=U", true},
        {"kestrel.example", "https://falcon.example/kestrel.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpectedResult(c.expected).IsHeldBy(c.link), c.held)
            << c.expected << " in " << c.link;
}

TEST(ExpectedResult, HostIsTheTargetsWithoutWww) {
    EXPECT_EQ(ExpectedResult("https://www.Kestrel.example/birds").Host(), "kestrel.example");
    EXPECT_EQ(ExpectedResult("/url?q=http://falcon.example:8080/x&sa=U").Host(), "falcon.example");
    EXPECT_EQ(ExpectedResult("kestrel.example").Host(), "kestrel.example");
}

TEST(PageLinks, EveryHrefWithItsTagAndValue) {
    const std::string page =
        "<p><a class=\"r\" href=\"http://one.example/\">1</a><A HREF='http://two.example/'>2</A>"
        "<a href=http://three.example/ >3</a></p>";
    const std::vector<PageLink> links = FindPageLinks(page);
    ASSERT_EQ(links.size(), 3u);
    const std::string values[] = {"http://one.example/", "http://two.example/",
                                  "http://three.example/"};
    for (size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(page.substr(links[i].valueStart, links[i].valueEnd - links[i].valueStart),
                  values[i]);
        EXPECT_EQ(page[links[i].tagStart], '<');
    }
    EXPECT_EQ(links[0].tagStart, 3u);
}

}  // namespace
}  // namespace ks
