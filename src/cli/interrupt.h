#pragma once

#include <atomic>

namespace ks {

// Makes the first Ctrl-C set the returned flag and print `notice` on stderr; a second one
// ends the program at once, as Ctrl-C normally does.
std::atomic<bool>& StopOnInterrupt(const char* notice);

}  // namespace ks
