#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scripts/engine_script.h"

namespace ks {

// A script may name a value of the user's settings file where an engine wants a key of
// the user's own: "{Setting:ApiKeys/BraveSearchKey}" in a URL piece (AString, BString) or
// in a request header. Only the group [ApiKeys] may be named: scripts arrive with the
// script update, and the settings file also holds the proxy and update passwords.
inline constexpr const char* kApiKeysGroup = "ApiKeys";

struct SettingReference {
    std::string group;
    std::string name;
    bool operator==(const SettingReference&) const = default;
};

// Reads one value of the settings file; empty when it is missing.
using SettingLookup = std::function<std::string(const std::string& group, const std::string& name)>;

// The references `text` holds, in order. Throws CatalogueError saying what is wrong with
// a "{Setting:" that is not "{Setting:ApiKeys/<letters, digits, _ or ->}".
std::vector<SettingReference> FindSettingReferences(const std::string& text);

// Every reference in the script's URL pieces and in `requestHeaders`.
std::vector<SettingReference> ScriptSettingReferences(
    const EngineScript& script, const std::vector<std::string>& requestHeaders);

// `text` with each reference replaced by the value `lookup` gives; each value put in is
// added to `valuesUsed`, so that it can be masked wherever the text is shown.
std::string ExpandSettingReferences(const std::string& text, const SettingLookup& lookup,
                                    std::vector<std::string>& valuesUsed);

// `text` with every occurrence of each non-empty value replaced by "***".
std::string MaskSettingValues(std::string text, const std::vector<std::string>& values);

}  // namespace ks
