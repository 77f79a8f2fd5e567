#pragma once

#include <cstdint>

namespace ks {

// The pseudo-random generator of the rank search: the classic C runtime generator
// (draws 0..32767), seeded with whole seconds so that draws within one second repeat,
// which is what the request pacing relies on.
class Prng {
public:
    void Seed(uint32_t seed) { m_state = seed; }
    // 0 to 32767.
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fff);
    }

private:
    uint32_t m_state = 1;
};

// The process's generator: runs draw from it one after another and only the request
// pacing seeds it, so random placeholders do not repeat from one run to the next.
Prng& ProcessPrng();

}  // namespace ks
