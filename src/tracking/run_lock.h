#pragma once

#include <filesystem>
#include <optional>

#include "platform/file_lock.h"

namespace ks {

// Holds the right to run the list of one tracking database: an advisory lock beside the
// file, released with this object or when the process ends however it ends. Throws
// SqliteError "Another track run is using '<file>'" at once when a run in any process holds
// it.
class RunLock {
public:
    explicit RunLock(const std::filesystem::path& file);

private:
    std::optional<FileLock> m_lock;
};

}  // namespace ks
