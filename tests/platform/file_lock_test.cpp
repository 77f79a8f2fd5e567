// The non-blocking lock: refused at once while held anywhere, free again when its holder
// lets go or dies.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace ks {
namespace {

using test::TempDir;

// The lock is a separate file named after the target with ".lock" appended, and taking it never
// creates the target itself. A second TryLock is refused even from this same process.
TEST(FileLock, TryLockIsRefusedWhileHeldAndFreeOnceReleased) {
    TempDir dir;
    const std::filesystem::path file = dir / "t.db";
    {
        std::optional<FileLock> first = FileLock::TryLock(file);
        ASSERT_TRUE(first);
        EXPECT_TRUE(std::filesystem::exists(dir / "t.db.lock"));
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(FileLock::TryLock(file));
        // Moving the lock keeps it held.
        const FileLock moved = std::move(*first);
        first.reset();
        EXPECT_FALSE(FileLock::TryLock(file));
    }
    // The optional returned here is a temporary, so its lock is released at the end of this
    // statement and the next line can take it.
    EXPECT_TRUE(FileLock::TryLock(file));
    // A FileLock built straight from the path holds the lock too, so TryLock is refused again
    // until it goes out of scope.
    const FileLock blocking(file);
    EXPECT_FALSE(FileLock::TryLock(file));
}

TEST(FileLock, TheLockOfAProcessThatDiesIsFreed) {
    TempDir dir;
    const std::filesystem::path file = dir / "t.db";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports over the pipe whether it got it, then pauses so the lock
    // stays held until the parent kills it.
    if (child == 0) {
        const std::optional<FileLock> held = FileLock::TryLock(file);
        const char byte = held ? '1' : '0';
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    // The read blocks until the child has written, so past this line the child has already tried
    // for the lock.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(byte, '1');
    EXPECT_FALSE(FileLock::TryLock(file));
    // SIGKILL gives the child no chance to run destructors, and waitpid makes sure it has really
    // exited before the last TryLock.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(FileLock::TryLock(file));
}

}  // namespace
}  // namespace ks
