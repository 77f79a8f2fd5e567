#pragma once

#include <functional>
#include <string>

namespace ks {

// Files written whole or not at all: the new content goes to a temporary file in the
// target's folder and replaces the target only when complete, so a failure leaves an old
// file as it was. Both throw Error "Cannot Create <path>" when the temporary file cannot be
// made, and the system's message when writing or replacing fails.

void WriteFileAtomically(const std::string& path, const std::string& bytes);

// For libraries that write a file by name: `write` gets the temporary file's name, ending in
// `suffix`, and must have closed it when it returns.
void ReplaceThroughTemporary(const std::string& path, const std::string& suffix,
                             const std::function<void(const std::string& temporary)>& write);

}  // namespace ks
