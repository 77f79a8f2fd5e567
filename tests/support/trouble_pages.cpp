/*
 * Builds HTML pages that a search engine may send instead of a usable result list, plus two that
 * do hold results, for tests that must tell them apart. Every page is a full document made by
 * Document(). The pages shaped like a real results page put the shared Header() and Footer()
 * around their content. Results() supplies ten items whose opening tag the caller chooses.
 */
#include "support/trouble_pages.h"

namespace ks::test {
namespace {

// Wraps a title and body into a complete document with a doctype, charset and style, so every page
// has the same outer shape.
std::string Document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>body{font-family:sans-serif}.box{margin:2em auto;width:30em}"
           "</style></head>\n<body>" +
           body + "</body></html>\n";
}

// The term is placed as given in the search box and in the Images and News links.
std::string Header(const std::string& term) {
    return "<div id=\"top\"><a href=\"/\">Kestrel Search</a><form action=\"/search\" "
           "method=\"get\"><input type=\"text\" name=\"q\" value=\"" +
           term + "\"><button type=\"submit\">Search</button></form><a href=\"/images?q=" + term +
           "\">Images</a> <a href=\"/news?q=" + term +
           "\">News</a> <a href=\"/settings\">"
           "Settings</a></div>\n";
}

std::string Footer() {
    return "<div id=\"footer\"><a href=\"/about\">About</a> <a href=\"/privacy\">Privacy</a> "
           "<a href=\"/terms\">Terms</a> <a href=\"https://help.kestrel-search.test/\">Help</a>"
           "</div>\n";
}

// Ten results in `opening` items, each with a title link, a shown address and a snippet.
std::string Results(const std::string& opening, const std::string& topic) {
    std::string list = "<ol id=\"results\">\n";
    for (int n = 1; n <= 10; ++n) {
        const std::string host = "www." + topic + "-site" + std::to_string(n) + ".test";
        list += opening + "<h3><a href=\"https://" + host + "/article/" + std::to_string(n) +
                "\">" + topic + " explained, part " + std::to_string(n) +
                "</a></h3><cite>https://" + host + "/article</cite><p>A plain guide to " + topic +
                " with examples, history and the questions readers ask most often; "
                "updated this year with new sections and a short glossary.</p></li>\n";
    }
    return list + "</ol>\n";
}

}  // namespace

// A challenge form with a widget, and no result list.
std::string CaptchaPage() {
    return Document(
        "Quick check",
        "<div class=\"box\"><h1>One more step</h1><p>Please complete the check below to go on "
        "to your results.</p><form id=\"challenge-form\" action=\"/challenge/verify\" "
        "method=\"post\"><div class=\"g-recaptcha\" data-sitekey=\"6Lc-test-key\"></div>"
        "<input type=\"hidden\" name=\"continue\" value=\"/search\"><button>Continue</button>"
        "</form><script src=\"https://www.google.com/recaptcha/api.js\" async defer></script>"
        "</div>");
}

// Two forms, one to accept and one to reject, both posting to a consent address, with no result
// list.
std::string ConsentPage() {
    return Document(
        "Before you continue",
        "<div class=\"box\"><h1>Before you continue to Kestrel Search</h1><p>We use cookies "
        "and data to deliver and maintain our services, measure audience engagement and "
        "show personalised content.</p><form action=\"https://consent.kestrel-search.test/"
        "save\" method=\"post\"><input type=\"hidden\" name=\"set\" value=\"all\"><button>"
        "Accept all</button></form><form action=\"https://consent.kestrel-search.test/save\" "
        "method=\"post\"><input type=\"hidden\" name=\"set\" value=\"none\"><button>Reject "
        "all</button></form><a href=\"https://policies.kestrel-search.test/privacy\">Privacy "
        "policy</a></div>");
}

// A notice about unusual traffic and a form, with no result list.
std::string UnusualTrafficPage() {
    return Document(
        "Sorry...",
        "<div class=\"box\"><h1>Sorry...</h1><p>Our systems have detected unusual traffic "
        "from your computer network. This page checks that it is really you sending the "
        "requests, and not a robot.</p><form action=\"/sorry/index\" method=\"post\"><input "
        "type=\"hidden\" name=\"q\" value=\"EgQKAAAB\"><button>Submit</button></form><p>IP "
        "address: 192.0.2.44<br>Time: 2026-12-12T18:00:00Z</p></div>");
}

// The header, footer and searched term appear as on a real page, but a message and tips stand
// where the results would be.
std::string NoResultsPage(const std::string& term) {
    return Document(term + " - Kestrel Search",
                    Header(term) + "<div id=\"main\"><p>No results found for <b>" + term +
                        "</b>.</p><ul><li>Check the spelling of your words.</li><li>Try "
                        "fewer or more general words.</li></ul></div>\n" +
                        Footer());
}

// Six related-search links follow the results, so the page holds more links than its ten results.
std::string MovedLayoutPage() {
    std::string related = "<div id=\"related\"><h2>Related searches</h2>";
    for (const char* words : {"gardening for beginners", "gardening tools", "gardening jobs",
                              "gardening in winter", "gardening books", "gardening gloves"}) {
        related += "<a href=\"/search?q=" + std::string(words) + "\">" + words + "</a> ";
    }
    // The items open with <li class="result-card">, not the <li class="res"> marker at which
    // LocalEngine scripts start their results.
    return Document("gardening - Kestrel Search",
                    Header("gardening") + Results("<li class=\"result-card\">", "gardening") +
                        related + "</div>\n" + Footer());
}

// Real results whose titles use words such as reCAPTCHA, unusual traffic and robot, which also
// appear in the challenge pages.
std::string CaptchaResultsPage() {
    std::string page = Header("captcha") + "<ol>\n";
    const char* titles[] = {"What is a CAPTCHA?", "reCAPTCHA for developers",
                            "Why sites say: unusual traffic", "Are you a robot? Try this"};
    for (int n = 0; n < 4; ++n) {
        // The items use <li class="res">, with hosts captcha-site0 to captcha-site3.
        page += "<li class=\"res\"><a href=\"https://www.captcha-site" + std::to_string(n) +
                ".test/\">" + titles[n] + "</a> <cite>captcha-site" + std::to_string(n) +
                ".test</cite></li>\n";
    }
    return Document("captcha - Kestrel Search", page + "</ol>\n" + Footer());
}

}  // namespace ks::test
