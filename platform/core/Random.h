// Random: the engine's one shared generator (PCG32), seedable so that a run with a seed repeats
// bit for bit. The static facade reaches the current engine's generator.
#pragma once

#include <cstdint>

namespace Platform {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    // Next raw 32-bit output.
    uint32_t NextU32();
    // Uniform integer in [a, b); answers a when b == a, a value in (b, a] when b < a.
    int Range(int a, int b);
    // Uniform float in [a, b] (both ends reachable, as game designers expect).
    float Range(float a, float b);
    // Uniform float in [0, 1).
    float Value();
    // Uniform integer in [0, bound) without bias; bound > 0.
    uint32_t Below(uint32_t bound);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// Static facade over the current engine's generator (a process default when none is current).
class Random {
public:
    static int Range(int a, int b) { return Current().Range(a, b); }
    static float Range(float a, float b) { return Current().Range(a, b); }
    static float Value() { return Current().Value(); }
    static void Seed(uint64_t seed) { Current().Seed(seed); }
    static RandomGenerator& Current();
    // Makes `generator` (not owned; nullptr for the process default) this thread's. The engine
    // calls it whenever it becomes, or stops being, the thread's current engine.
    static void SetCurrent(RandomGenerator* generator);
};

}  // namespace Platform
