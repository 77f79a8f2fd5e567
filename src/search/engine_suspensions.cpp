#include "search/engine_suspensions.h"

#include "platform/ini_file.h"

namespace ks {
namespace {

constexpr const char* kGroup = "Suspended";

}  // namespace

EngineSuspensions::EngineSuspensions(std::filesystem::path file, int minutes)
    : m_file(std::move(file)), m_minutes(minutes) {}

std::optional<std::time_t> EngineSuspensions::Until(const std::string& engine,
                                                    std::time_t now) const {
    const std::optional<std::string> value = IniFile::Load(m_file).Value(kGroup, engine);
    if (!value) return std::nullopt;
    // A value that is no time (edited by hand) suspends nothing.
    std::time_t until = 0;
    try {
        until = static_cast<std::time_t>(std::stoll(*value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (until <= now) return std::nullopt;
    return until;
}

void EngineSuspensions::Suspend(const std::string& engine, std::time_t now) {
    if (m_minutes <= 0) return;
    // Runs at once share the file: each adds its engine to what the others wrote.
    const std::string until = std::to_string(static_cast<long long>(now) + m_minutes * 60LL);
    IniFile::Update(m_file, [&](IniFile& ini) { ini.SetValue(kGroup, engine, until); });
}

}  // namespace ks
