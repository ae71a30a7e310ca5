// Time: the engine's clocks. Clocks are doubles so that fifty 0.02 s steps make exactly 1 s
// of waiting; the per-frame deltas are floats as game code expects.
//  - DeltaTime: min(real frame, MaximumDeltaTime) x TimeScale, and 0 while the application is
//    paused (Application::IsPaused: a full-screen ad covers it); inside a fixed step it is the
//    fixed step (0.02 s), so FixedUpdate code may use either.
//  - GameTime: the sum of DeltaTime; stands still at time scale 0 and while paused.
//  - UnscaledTime / UnscaledDeltaTime: real time, never scaled or clamped.
#pragma once

#include <cstdint>

namespace Platform {

struct TimeState {
    double gameTime = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static constexpr float FixedDeltaTime() { return 0.02f; }
    // Scaled frame time in seconds (the fixed step inside FixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since the engine started.
    static double GameTime();
    static double UnscaledTime();
    // Scaled time at the current (or last) fixed step.
    static double FixedTime();
    static float TimeScale();
    // 0 stops game time; negative or non-finite values are refused with an error.
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static int64_t FrameCount();
    static TimeState& State();
};

}  // namespace Platform
