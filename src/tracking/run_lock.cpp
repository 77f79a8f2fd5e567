#include "tracking/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sqlite_db.h"

namespace ks {

RunLock::RunLock(const std::filesystem::path& file) {
    // flock, not fcntl: SQLite's own locks on the file are fcntl locks, and the two do not
    // meet; closing this descriptor cannot drop SQLite's locks either.
    m_fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw SqliteError("Tracking database '" + file.string() + "': " + std::strerror(errno));
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        close(m_fd);
        throw SqliteError("Another track run is using '" + file.string() +
                          "'; try again when it has ended");
    }
}

RunLock::~RunLock() { close(m_fd); }

}  // namespace ks
