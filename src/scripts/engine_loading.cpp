/*
 * Builds a LoadedEngine by asking the catalogue for the script with its two memo line lists, then
 * for the page signs and request headers under the same name. LoadNamedEngine first checks that
 * the name exists.
 */
#include "scripts/engine_loading.h"

namespace ks {

LoadedEngine LoadEngine(Catalogue& catalogue, const std::string& name) {
    LoadedEngine engine;
    catalogue.LoadEngineScript(name, engine.script, engine.incPlanBLines,
                               engine.startKeyPlanBLines);
    engine.signs = catalogue.LoadPageSigns(name);
    engine.requestHeaders = catalogue.LoadRequestHeaders(name);
    return engine;
}

LoadedEngine LoadNamedEngine(Catalogue& catalogue, const std::string& name) {
    if (!catalogue.Locate(name)) throw CatalogueError("The catalogue has no engine '" + name + "'");
    return LoadEngine(catalogue, name);
}

}  // namespace ks
