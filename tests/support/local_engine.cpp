/*
 * Builds result pages and an engine script for tests that search against a local HttpServer.
 */
#include "support/local_engine.h"

#include <algorithm>

namespace ks::test {

std::string ResultPage(int first, int count, std::initializer_list<int> ours,
                       const std::string& tail) {
    std::string page = "<html><head><title>results</title></head><body><ol>";
    for (int n = first; n < first + count; ++n) {
        const bool mine = std::find(ours.begin(), ours.end(), n) != ours.end();
        page += "<li class=\"res\"><a href=\"http://" +
                (mine ? std::string("www.fox.test") : "site" + std::to_string(n) + ".test") +
                "/page\">Result " + std::to_string(n) + "</a></li>";
    }
    return page + "</ol>" + tail + "</body></html>";
}

EngineScript LocalEngine(const HttpServer& server, const std::string& name) {
    EngineScript s;
    s.Name = name;
    s.HomePage = server.Url("/");
    s.AString[0] = server.Url("/" + name + "?q=");
    s.AValue[0] = "KeyWord";
    s.Method1 = true;
    // The second form repeats the first address and adds "&first=" followed by the value named
    // RecCountB.
    s.BString[0] = s.AString[0];
    s.BValue[0] = "KeyWord";
    s.BString[1] = "&first=";
    s.BValue[1] = "RecCountB";
    s.AIncStart = s.BIncStart = "<li class=\"res\">";
    s.APageLength = 10;
    s.WordConnector = "+";
    return s;
}

}  // namespace ks::test
