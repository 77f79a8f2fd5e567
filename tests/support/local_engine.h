#pragma once

#include <initializer_list>
#include <string>

#include "scripts/engine_script.h"
#include "support/http_server.h"

namespace ks::test {

// A result page of `count` results numbered from `first`; result n links to site<n>.test,
// except the ones in `ours`, which link to www.fox.test.
std::string ResultPage(int first, int count, std::initializer_list<int> ours,
                       const std::string& tail = "");

// The script of an engine served by `server` at "/<name>?q=<term>[&first=<rank>]", ten
// results a page, each result starting with <li class="res">.
EngineScript LocalEngine(const HttpServer& server, const std::string& name);

}  // namespace ks::test
