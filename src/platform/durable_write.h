#pragma once

#include <functional>
#include <string>

namespace ks {

// Files written whole or not at all, and still there after a power cut: the new content
// goes to a temporary file in the target's folder, is flushed to the disk, and replaces the
// target by a rename that is itself flushed (the folder is synced). A failure leaves an old
// file as it was. Both throw Error "Cannot Create <path>" when the temporary file cannot be
// made, and the system's message when writing, flushing or replacing fails.

void WriteFileAtomically(const std::string& path, const std::string& bytes);

// For libraries that write a file by name: `write` gets the temporary file's name, ending in
// `suffix`, and must have closed it when it returns.
void ReplaceThroughTemporary(const std::string& path, const std::string& suffix,
                             const std::function<void(const std::string& temporary)>& write);

}  // namespace ks
