// The host's random draw, in one place: the random suite serves it, and the
// benchmarks' plain loop and the tests that follow the host's sequence make
// the same draws with it.
#pragma once

#include <random>

namespace headless {

// The top 24 bits of one step of the engine, over 2^24: exact in a float and
// below 1.
inline float DrawFloat(std::mt19937& engine) {
    return static_cast<float>(engine() >> 8) / 16777216.0f;
}

}  // namespace headless
