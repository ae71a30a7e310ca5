/*
 * Computes easing curves from a few shared shapes. Evaluate clamps the time, settles the optional
 * parameters and picks the formula; the helpers rely on that and check little themselves. Many
 * "in" and "out" forms are mirror images, in(t) = 1 - out(1 - t), and in-out forms run one at
 * double speed and half height in each half, meeting at 0.5. The name table serves conversion to
 * text and back.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// Multiplies n - 1 times, so n = 3 gives t * t * t; n must be at least 1.
float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}

float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
// With n = 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float InOutPow(float t, int n) {
    return t < 0.5f ? 0.5f * Pow(2.0f * t, n) : 1.0f - 0.5f * Pow(2.0f - 2.0f * t, n);
}

// Four parabolas with low points at 0, 0.75, 0.9375 and 0.984375. Since n = d * d, neighbouring
// pieces meet at 1: at t = 1/d the first gives n / (d * d) = 1, the second 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1) and period p, in the "out" form.
float OutElastic(float t, float a, float p) {
    // The ends are returned exactly, since the decaying wave still has a factor of 2^-10 at t = 1.
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    // The phase shift makes the wave start at 0: there the sine is -1/a, so a * (-1/a) + 1 = 0.
    // With a = 1 it is p / 4. An a below 1 would take asin out of its range.
    float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}

// Dips below 0 while t < s / (s + 1), about 0.63 for s = 1.70158, and reaches 1 at t = 1.
float Back(float t, float s) {
    return t * t * ((s + 1.0f) * t - s);
}

float Flash(float t, float arrivals) {
    // Whole arrivals make 2n - 1 odd, so the sine ends on a peak; 2.6 counts as 3.
    float n = arrivals < 1.0f ? 1.0f : std::round(arrivals);
    if (t >= 1.0f)
        return 1.0f;
    return std::fabs(std::sin((2.0f * n - 1.0f) * kHalfPi * t));
}

// Indexed by the enum's value, so the order must match Ease exactly; a new ease needs its name at
// the same position.
constexpr std::array<std::string_view, size_t(Ease::Count)> kNames = {
    "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
    "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
    "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
    "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
    "InOutBounce", "Flash"};

}  // namespace

float Evaluate(Ease ease, float t, float p1, float p2) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float back = p1 == kEaseDefault ? 1.70158f : p1;
    // Amplitudes below 1 are raised to 1 to keep asin in OutElastic defined.
    const float amp = p1 == kEaseDefault || p1 < 1.0f ? 1.0f : p1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            // The same as 1 - (1 - t)^2, multiplied out; t = 0.5 gives 0.75.
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The power alone would give 2^-10 at t = 0, not 0; OutExpo has the same gap at t = 1.
            return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f)
                return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f
                       ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                       : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
        case Ease::InBack:
            return Back(t, back);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((back + 1.0f) * u + back);
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot; the factor 1.525
            // brings the default back to about 10 percent.
            float s = back * 1.525f;
            return t < 0.5f ? 0.5f * Back(2.0f * t, s) : 1.0f - 0.5f * Back(2.0f - 2.0f * t, s);
        }
        case Ease::InElastic:
            // A period of 0 or less, kEaseDefault included, selects the default.
            return 1.0f - OutElastic(1.0f - t, amp, p2 > 0 ? p2 : 0.3f);
        case Ease::OutElastic:
            return OutElastic(t, amp, p2 > 0 ? p2 : 0.3f);
        case Ease::InOutElastic: {
            float p = p2 > 0 ? p2 : 0.45f;
            return t < 0.5f ? 0.5f * (1.0f - OutElastic(1.0f - 2.0f * t, amp, p))
                            : 0.5f * (1.0f + OutElastic(2.0f * t - 1.0f, amp, p));
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
        case Ease::Flash:
            return Flash(t, p1 == kEaseDefault ? 2.0f : p1);
        case Ease::Count:
            // Count and values beyond it leave the switch and run linearly, matching the "Linear"
            // that EaseName returns for them.
            break;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    size_t i = size_t(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case, and `out` keeps its value when the name is unknown.
bool ParseEase(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = Ease(i);
            return true;
        }
    }
    return false;
}

}  // namespace Platform
