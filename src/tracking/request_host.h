#pragma once

#include <string>

#include "scripts/engine_loading.h"

namespace ks {

// "host:port" of the address a request URL goes to, the host in lower case, the port
// given or the scheme's own (80, 443, 21); empty when the URL names no host.
std::string RequestHostOf(const std::string& url);

// The host and port an engine's first result page is asked from; empty when its script
// builds no request.
std::string EngineRequestHost(const LoadedEngine& engine);

}  // namespace ks
