#pragma once

#include <atomic>
#include <ctime>

namespace ks {

// Where the time of day comes from: whole seconds since the epoch (UTC). Code that decides
// by the time (suspensions, schedules, alerts, run times) asks a Clock, so a test can move
// time instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t Now() const = 0;
};

// The system's clock.
Clock& SystemClock();

// A clock that stands still until moved; safe to read and move from different threads.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::time_t start) : m_now(start) {}
    std::time_t Now() const override { return m_now; }
    void Set(std::time_t now) { m_now = now; }
    void Advance(std::time_t seconds) { m_now += seconds; }

private:
    std::atomic<std::time_t> m_now;
};

}  // namespace ks
