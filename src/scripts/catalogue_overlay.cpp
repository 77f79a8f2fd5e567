// The user engines and the settings an engine needs, over the catalogue's own records.
#include "scripts/catalogue.h"

namespace ks {

void Catalogue::UseUserEngines(const std::filesystem::path& folder) {
    // Cleared before the vector is replaced because it points into m_userEngines. With no user
    // engines it stays null; otherwise it is the first one loaded.
    m_currentUser = nullptr;
    m_userEngines = LoadUserEngines(folder);
    if (!m_userEngines.empty()) m_currentUser = &m_userEngines.front();
}

void Catalogue::HideEnginesWithoutSettings(SettingLookup lookup) {
    m_settingLookup = std::move(lookup);
}

bool Catalogue::IsUserEngine(const std::string& name) const {
    return FindUserEngine(name) != nullptr;
}

const UserEngine* Catalogue::FindUserEngine(const std::string& name) const {
    for (const UserEngine& user : m_userEngines)
        if (user.record.script.Name == name) return &user;
    return nullptr;
}

bool Catalogue::HasItsSettings(const EngineScript& script,
                               const std::vector<std::string>& requestHeaders) const {
    // With no lookup installed, every engine counts as having all its settings.
    if (!m_settingLookup) return true;
    for (const SettingReference& reference : ScriptSettingReferences(script, requestHeaders))
        if (m_settingLookup(reference.group, reference.name).empty()) return false;
    return true;
}

}  // namespace ks
