#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "scripts/engine_loading.h"
#include "scripts/engine_script.h"
#include "scripts/page_signs.h"
#include "scripts/setting_references.h"

namespace ks {

// What the user asked for.
struct SearchInputs {
    std::string term;
    std::string site;
    int32_t depth = 100;  // result items of each engine to examine, at least
    bool anyMatch = true;
    std::vector<std::string> engines;  // in engine-list order
};

// The state of the run in progress, shared by its steps.
struct SearchRun {
    SearchInputs inputs;

    int32_t retryLimit = 0;
    int32_t failCount = 0;

    std::string engineName;
    EngineScript script;
    std::vector<std::string> incPlanBLines;
    std::vector<std::string> startKeyPlanBLines;
    PageSigns signs;  // the engine's own, kept beside its script
    // The engine's own request header lines, as its script writes them.
    std::vector<std::string> requestHeaders;
    // Reads the settings a script names ({Setting:ApiKeys/Name}); none: all read empty.
    SettingLookup readSetting;
    std::string connectedTerm;
    int32_t nextRank = 1;
    int32_t pageNumber = 0;
    std::string requestUrl;  // as it may be shown: every setting value masked
    // The request as sent: the URL and header lines with the settings' values put in.
    // Never shown, logged or stored.
    std::string fetchUrl;
    std::vector<std::string> fetchHeaders;
    // The setting values the engines' requests carried so far, to mask wherever shown.
    std::vector<std::string> settingValues;
    std::string userAgent;
    // The prepared text of the latest page, from its first result on; kept across
    // engines, read for the next-page link.
    std::string lastPageText;
    std::vector<std::string> resultItems;
    // The memory of the latest page once the chain is done with it, for the next page.
    std::string pageBuffer;

    // Makes `engine` the one the run asks.
    void Use(LoadedEngine engine) {
        script = std::move(engine.script);
        incPlanBLines = std::move(engine.incPlanBLines);
        startKeyPlanBLines = std::move(engine.startKeyPlanBLines);
        signs = std::move(engine.signs);
        requestHeaders = std::move(engine.requestHeaders);
    }
};

// One item that shows the site: what a results row is built from.
struct ResultHit {
    int32_t rank = 0;
    int32_t page = 0;
    std::string site;
    std::string term;
    std::string requestUrl;
    std::string engineName;
    std::string engineHomePage;
};

}  // namespace ks
