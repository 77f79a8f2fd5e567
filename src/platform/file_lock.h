#pragma once

#include <filesystem>

namespace ks {

// An exclusive advisory lock (flock) that processes taking turns at a shared file hold
// around each read-modify-write of it. The lock sits on a companion file "<file>.lock",
// never on the file itself: the file is replaced by rename on every save, and a lock on
// the old inode would no longer exclude anyone. The kernel drops the lock when its holder
// dies, so a crash never leaves the file locked.
class FileLock {
public:
    // Blocks until the lock on `file` is held; creates the companion file (and its folder)
    // when missing. Throws SettingsError naming the lock file when it cannot be opened or
    // locked.
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace ks
