#pragma once

#include <filesystem>

namespace ks {

// Holds the right to run the list of one tracking database: an advisory lock on the file,
// released with this object or when the process ends however it ends. Throws SqliteError
// "Another track run is using '<file>'" when a run in any process holds it.
class RunLock {
public:
    explicit RunLock(const std::filesystem::path& file);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace ks
