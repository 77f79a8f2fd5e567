#pragma once

#include <filesystem>
#include <optional>

namespace ks {

// An exclusive advisory lock (flock) that processes taking turns at a shared file hold
// around each read-modify-write of it. The lock sits on a companion file "<file>.lock",
// never on the file itself: the file is replaced by rename on every save, and a lock on
// the old inode would no longer exclude anyone; and SQLite's own fcntl locks on a database
// are never touched by it. The kernel drops the lock when its holder dies, so a crash never
// leaves the file locked.
class FileLock {
public:
    // Blocks until the lock on `file` is held; creates the companion file (and its folder)
    // when missing. Throws SettingsError naming the lock file when it cannot be opened or
    // locked.
    explicit FileLock(const std::filesystem::path& file);
    // The lock on `file` when no one holds it now; none, at once, when someone does. Throws
    // as the constructor does when the lock file cannot be opened.
    static std::optional<FileLock> TryLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;

private:
    enum class Waiting { Block, Refuse };
    FileLock(const std::filesystem::path& file, Waiting waiting);

    int m_fd = -1;
};

}  // namespace ks
