#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"

namespace ks {

FileLock::FileLock(const std::filesystem::path& file) {
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    std::error_code ec;
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
    // O_NOFOLLOW: a link planted under the lock's name cannot make us create a file elsewhere.
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int error = m_fd < 0 ? errno : 0;
    while (error == 0 && ::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) error = errno;
    }
    if (error != 0) {
        if (m_fd >= 0) ::close(m_fd);
        throw SettingsError("Cannot lock '" + lockFile.string() + "': " + std::strerror(error));
    }
}

FileLock::~FileLock() {
    // Closing the only descriptor of the open file releases the lock.
    ::close(m_fd);
}

}  // namespace ks
