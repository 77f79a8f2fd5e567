#pragma once

#include <cstdint>

#include "scripts/engine_script.h"

namespace ks {

// Bounds on the numbers of a downloaded script that size a wait or a text. Without them a
// Delay of 2^31 ms waits 24.8 days and a random-letters count of 2^31 builds gigabytes.
inline constexpr int32_t kMaxDelayMs = 600000;  // ten minutes
inline constexpr int32_t kMaxRandomLetters = 1000;

// Throws ScriptFault "Script fault in '<Name>': ..." naming the field when Delay or Delay2
// lies outside 0 to kMaxDelayMs, or when OffsetField is "RandAL" or "RandAU" and
// OffsetValue is above kMaxRandomLetters.
void CheckScriptNumbers(const EngineScript& script);

}  // namespace ks
