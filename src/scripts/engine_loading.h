#pragma once

#include <string>
#include <vector>

#include "scripts/catalogue.h"

namespace ks {

// An engine as a run uses it: its script, its two memos as lines, its own page signs and
// request header lines.
struct LoadedEngine {
    EngineScript script;
    std::vector<std::string> incPlanBLines;
    std::vector<std::string> startKeyPlanBLines;
    PageSigns signs;
    std::vector<std::string> requestHeaders;
};

// The one way every front end, test and tool loads an engine. As a run loads it: a name
// the catalogue lacks loads the current record (see Catalogue::LoadEngineScript).
LoadedEngine LoadEngine(Catalogue& catalogue, const std::string& name);

// For an engine the user named: throws CatalogueError "The catalogue has no engine '<name>'"
// when there is none of that name.
LoadedEngine LoadNamedEngine(Catalogue& catalogue, const std::string& name);

}  // namespace ks
