/*
 * Checks the numbers of a script that size a wait or a text against the header's bounds. On a
 * value out of range it throws ScriptFault naming the script, the field, the value and the allowed
 * range.
 */
#include "search/script_limits.h"

#include <string>

#include "platform/value_text.h"
#include "search/result_extraction.h"

namespace ks {
namespace {

void CheckRange(const EngineScript& script, const char* field, int32_t value, int32_t least,
                int32_t most, const char* unit) {
    // Both ends are inclusive: a Delay of 600000 passes, and 600001 throws with a message naming 0
    // and kMaxDelayMs as the range.
    if (value >= least && value <= most) return;
    throw ScriptFault("Script fault in '" + script.Name + "': " + field + " is " +
                      IntegerToText(value) + ", outside " + IntegerToText(least) + " to " +
                      IntegerToText(most) + unit);
}

}  // namespace

void CheckScriptNumbers(const EngineScript& script) {
    CheckRange(script, "Delay", script.Delay, 0, kMaxDelayMs, " milliseconds");
    CheckRange(script, "Delay2", script.Delay2, 0, kMaxDelayMs, " milliseconds");
    // A count of 0 or less gives no letters; only the upper end needs a bound.
    if (script.OffsetField == "RandAL" || script.OffsetField == "RandAU") {
        CheckRange(script, "OffsetValue", script.OffsetValue, INT32_MIN, kMaxRandomLetters,
                   " letters");
    }
}

}  // namespace ks
