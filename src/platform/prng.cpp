/*
 * Hands out one process-wide Prng, created on first use with state 1.
 */
#include "platform/prng.h"

namespace ks {

Prng& ProcessPrng() {
    static Prng generator;
    return generator;
}

}  // namespace ks
