#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ks {

// The largest member the update unpacks: far above any real catalogue file, far below
// what would fill a disk from a small, highly compressed archive.
inline constexpr int64_t kMaxArchiveMemberSize = 64 * 1024 * 1024;

// Writes the member named `member` (exactly that name, letter case aside; never a name
// with a folder in it) of the ZIP archive `archive` into `target`, which must exist and is
// overwritten. Throws Error when the archive cannot be read, lacks the member, the member
// is larger than `maxSize` or fails its checksum.
void ExtractArchiveMember(const std::filesystem::path& archive, const std::string& member,
                          const std::filesystem::path& target,
                          int64_t maxSize = kMaxArchiveMemberSize);

}  // namespace ks
