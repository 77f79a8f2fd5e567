#pragma once

#include <atomic>

namespace ks {

// Makes the first Ctrl-C set `flag` and print `notice` on stderr; a second one ends the
// program at once, as Ctrl-C normally does. `flag` must live until the program ends.
void StopOnInterrupt(std::atomic<bool>& flag, const char* notice);

}  // namespace ks
