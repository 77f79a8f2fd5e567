/*
 * Replaces files through a temporary file. TemporaryFile creates a hidden, uniquely named file
 * beside the target and deletes it on every exit path until Kept records that the rename took it.
 * ReplaceWith then sets the permissions, syncs the contents, renames the file over the target and
 * syncs the folder, in that order, so the rename never comes before the data is durable.
 * WriteFileAtomically writes the bytes itself; ReplaceThroughTemporary lets a caller write by
 * name.
 */
#include "platform/durable_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"

namespace ks {
namespace {

[[noreturn]] void FailWithSystemMessage(const std::string& path) {
    throw Error(std::string(std::strerror(errno)) + ": " + path);
}

// Removes the temporary file unless the rename took it.
class TemporaryFile {
public:
    TemporaryFile(const std::string& path, const std::string& suffix) {
        const std::filesystem::path target = std::filesystem::absolute(path);
        // "/data/out.csv" with suffix ".bak" gives "/data/.out.csv.XXXXXX.bak"; mkstemps fills in
        // the Xs in place and needs the suffix length to find them.
        m_name = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX" + suffix))
                     .string();
        m_fd = mkstemps(m_name.data(), static_cast<int>(suffix.size()));
        if (m_fd < 0) throw Error("Cannot Create " + path);
    }
    ~TemporaryFile() {
        Close();
        if (!m_name.empty()) unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Name() const { return m_name; }
    int Descriptor() const { return m_fd; }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    void Kept() { m_name.clear(); }

private:
    std::string m_name;
    int m_fd = -1;
};

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried, and a short write advances done and loops
        // for the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) FailWithSystemMessage(path);
        done += static_cast<size_t>(written);
    }
}

void SyncFile(const std::string& name, const std::string& path) {
    // The file is reopened by name because the writer in ReplaceThroughTemporary has closed the
    // original descriptor.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailWithSystemMessage(path);
    const int synced = fsync(fd);
    // close may change errno, so the fsync error is kept for the message.
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    if (synced != 0) FailWithSystemMessage(path);
}

// Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL); the
// data is on the disk then, only the name may be lost, which is no worse than before.
void SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int savedErrno = errno;
        close(fd);
        errno = savedErrno;
        FailWithSystemMessage(path);
    }
    close(fd);
}

void ReplaceWith(TemporaryFile& temporary, const std::string& path) {
    // mkstemps creates the file as 0600; this widens it to 0644 like an ordinary file.
    chmod(temporary.Name().c_str(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    SyncFile(temporary.Name(), path);
    if (std::rename(temporary.Name().c_str(), path.c_str()) != 0) FailWithSystemMessage(path);
    // After a successful rename the temporary name is the target, so the destructor must not
    // unlink it.
    temporary.Kept();
    SyncFolderOf(path);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    TemporaryFile temporary(path, "");
    WriteAll(temporary.Descriptor(), bytes, path);
    temporary.Close();
    ReplaceWith(temporary, path);
}

void ReplaceThroughTemporary(const std::string& path, const std::string& suffix,
                             const std::function<void(const std::string& temporary)>& write) {
    TemporaryFile temporary(path, suffix);
    temporary.Close();
    write(temporary.Name());
    ReplaceWith(temporary, path);
}

}  // namespace ks
