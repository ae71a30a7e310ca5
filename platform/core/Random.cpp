/*
 * Draws random numbers from a 64-bit state that NextU32 steps with a multiplication and an odd
 * increment. Integer and float draws both take their bits from NextU32, so the number and order of
 * draws decide what a seeded run sees. Random reaches its generator through a per-thread pointer,
 * with one static fallback behind it.
 */
#include "platform/core/Random.h"

namespace Platform {

void RandomGenerator::Seed(uint64_t seed) {
    state_ = 0;
    // Forced odd, which the recurrence modulo 2^64 needs to pass through all its states.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    NextU32();
}

uint32_t RandomGenerator::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift by 32, undefined in C++, into a shift by 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t RandomGenerator::Below(uint32_t bound) {
    // Lemire's multiply-and-reject: unbiased and usually a single draw.
    uint64_t m = uint64_t(NextU32()) * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        // This is 2^32 mod bound: for bound 6 it is 4, so a draw whose low half is 0 to 3 is
        // repeated.
        uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t(NextU32()) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32u);
}

int RandomGenerator::Range(int a, int b) {
    if (a == b)
        return a;
    if (b > a) {
        auto span = static_cast<uint32_t>(int64_t(b) - int64_t(a));
        return static_cast<int>(int64_t(a) + Below(span));
    }
    auto span = static_cast<uint32_t>(int64_t(a) - int64_t(b));
    // Range(5, 2) has span 3 and gives 2 + 1 + 0..2, so 3 to 5.
    return static_cast<int>(int64_t(b) + 1 + Below(span));
}

float RandomGenerator::Value() {
    return float(NextU32() >> 8u) * (1.0f / 16777216.0f);
}

float RandomGenerator::Range(float a, float b) {
    // 24 random bits over [0, 1] inclusive.
    float t = float(NextU32() >> 8u) * (1.0f / 16777215.0f);
    return a + (b - a) * t;
}

namespace {
thread_local RandomGenerator* gCurrentRandom = nullptr;
}

RandomGenerator& Random::Current() {
    if (gCurrentRandom)
        return *gCurrentRandom;
    static RandomGenerator fallback;
    return fallback;
}

void Random::SetCurrent(RandomGenerator* generator) {
    gCurrentRandom = generator;
}

}  // namespace Platform
