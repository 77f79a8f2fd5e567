#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "errors.h"

namespace ks {

FileLock::FileLock(const std::filesystem::path& file) : FileLock(file, Waiting::Block) {}

FileLock::FileLock(const std::filesystem::path& file, Waiting waiting) {
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    std::error_code ec;
    // A failure to create folders is ignored here; open then fails and reports it.
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
    // O_NOFOLLOW: a link planted under the lock's name cannot make us create a file elsewhere.
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int error = m_fd < 0 ? errno : 0;
    const int operation = waiting == Waiting::Block ? LOCK_EX : LOCK_EX | LOCK_NB;
    // A flock interrupted by a signal is retried; any other error ends the loop with error set.
    while (error == 0 && ::flock(m_fd, operation) != 0) {
        if (errno != EINTR) error = errno;
    }
    if (error != 0) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        // Only contention in Refuse mode returns without a descriptor, which TryLock turns into
        // nullopt; open failures still throw.
        if (error == EWOULDBLOCK && waiting == Waiting::Refuse) return;
        throw SettingsError("Cannot lock '" + lockFile.string() + "': " + std::strerror(error));
    }
}

std::optional<FileLock> FileLock::TryLock(const std::filesystem::path& file) {
    FileLock lock(file, Waiting::Refuse);
    if (lock.m_fd < 0) return std::nullopt;
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock::~FileLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace ks
