// The engine the benchmarks' local servers play.
#pragma once

#include <string>

#include "scripts/engine_script.h"

namespace ks::bench {

// Ten results a page, each starting with <li class="res">, asked for at `searchUrl`
// followed by the term, later pages with "&first=<rank>".
inline EngineScript ResultListEngine(const std::string& name, const std::string& searchUrl) {
    EngineScript s;
    s.Name = name;
    s.AString[0] = s.BString[0] = searchUrl;
    s.AValue[0] = s.BValue[0] = "KeyWord";
    s.BString[1] = "&first=";
    s.BValue[1] = "RecCountB";
    s.Method1 = true;
    s.AIncStart = s.BIncStart = "<li class=\"res\">";
    s.APageLength = 10;
    s.WordConnector = "+";
    return s;
}

}  // namespace ks::bench
