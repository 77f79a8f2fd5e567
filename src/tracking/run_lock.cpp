/*
 * Takes the advisory lock without waiting, and turns a refusal into an SqliteError that names the
 * file.
 */
#include "tracking/run_lock.h"

#include "platform/sqlite_db.h"

namespace ks {

RunLock::RunLock(const std::filesystem::path& file) : m_lock(FileLock::TryLock(file)) {
    if (!m_lock)
        throw SqliteError("Another track run is using '" + file.string() +
                          "'; try again when it has ended");
}

}  // namespace ks
