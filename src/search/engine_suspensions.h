#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace ks {

// The file in the data folder that remembers which engines blocked a run, and until when.
inline constexpr const char* kSuspensionsFileName = "BLOCKED.INI";
// The network setting saying how many minutes a blocked engine is left alone, and what
// holds when it is missing.
inline constexpr const char* kBlockedSuspendMinutesName = "BlockedSuspendMinutes";
inline constexpr int kDefaultBlockedSuspendMinutes = 60;

// Engines that turned a run away, each left alone until a time kept in a file, so that the
// runs that follow do not knock again at once. Times are whole seconds since the epoch.
class EngineSuspensions {
public:
    // `minutes` is how long Suspend suspends; 0 or less suspends nothing.
    EngineSuspensions(std::filesystem::path file, int minutes);

    int Minutes() const { return m_minutes; }
    // When the engine's suspension ends, if that is after `now`.
    std::optional<std::time_t> Until(const std::string& engine, std::time_t now) const;
    // Suspends the engine from `now` for Minutes(), merged under the file's lock into the
    // suspensions other runs wrote meanwhile. Throws SettingsError when the file cannot be
    // written.
    void Suspend(const std::string& engine, std::time_t now);

private:
    std::filesystem::path m_file;
    int m_minutes;
};

}  // namespace ks
