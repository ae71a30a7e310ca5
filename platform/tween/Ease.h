// Easing curves: f(t) for t in 0..1 with f(0) = 0 and f(1) = 1. The standard set (sine, quad,
// cubic, quart, quint, expo, circ, back, elastic, bounce, each in, out and in-out) follows the
// usual closed forms; back overshoots (parameter: overshoot, default 1.70158) and elastic rings
// (parameters: amplitude, default 1, at least 1; period, default 0.3 for in and out, 0.45 for
// in-out) beyond 0..1.
//
// Flash is this library's own curve: the value goes to the end, falls back to the start and
// returns, like a light switched on, off and on again, and rests at the end:
//   Flash(t) = |sin((2n - 1) x pi x t / 2)|, n = the number of arrivals at the end (parameter,
//   a whole number >= 1, default 2).
// With n = 1 it is out-sine; with the default it reaches 1 at t = 1/3, 0 at t = 2/3 and 1 at 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

enum class Ease : uint8_t {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    Count
};

// A parameter value that means "the curve's default".
inline constexpr float kEaseDefault = -1.0f;

// The curve at `t` (clamped to 0..1). `param1` is back's overshoot, elastic's amplitude or
// flash's arrival count; `param2` is elastic's period. kEaseDefault selects the default.
float Evaluate(Ease ease, float t, float param1 = kEaseDefault, float param2 = kEaseDefault);

// The name of an ease as scene files write it ("OutQuad"), and back; false for an unknown name.
std::string_view EaseName(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace Platform
