/*
 * Supplies the process-wide system clock as one static instance reading std::time.
 */
#include "platform/clock.h"

namespace ks {
namespace {

class SystemTimeClock : public Clock {
public:
    std::time_t Now() const override { return std::time(nullptr); }
};

}  // namespace

Clock& SystemClock() {
    static SystemTimeClock clock;
    return clock;
}

}  // namespace ks
