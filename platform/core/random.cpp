// The seeded random source: xoshiro256** seeded through splitmix64.
//
// Only integer arithmetic on fixed-width types feeds the state, and the float mappings use exact
// IEEE operations, so the same seed gives the same sequence on every machine and compiler.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/maths.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// splitmix64: spreads any seed (including 0) into well-mixed, non-zero state words.
uint64_t splitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 2^24 - 1: the largest 24-bit integer. Dividing a 24-bit draw by it gives a fraction in which
// both 0 and 1 occur, each float exactly representable (a float has a 24-bit significand).
constexpr float kMax24 = 16777215.0f;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& word : s_) word = splitMix64(x);
}

uint64_t Random::nextU64() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits in 32 bits even for the full int range; computed in 64 bits to avoid overflow.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Rejects the lowest (2^64 mod span) draws so every remainder is equally likely (no modulo
    // bias). (-span) % span is 2^64 mod span in unsigned arithmetic.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r = nextU64();
    while (r < threshold) r = nextU64();
    return int(int64_t(minInclusive) + int64_t(r % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    // The top 24 bits are the best-mixed bits of xoshiro256**.
    const float f = float(nextU64() >> 40) / kMax24;
    // This form gives exactly minInclusive at f = 0 and exactly maxInclusive at f = 1; the clamp
    // keeps rounding in between from stepping outside the range.
    const float v = minInclusive * (1.0f - f) + maxInclusive * f;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(v, lo, hi);
}

float Random::value() {
    return range(0.0f, 1.0f);
}

}  // namespace sk
