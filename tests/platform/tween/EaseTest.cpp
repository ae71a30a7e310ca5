/*
 * Checks the easing curves at their end points, at a few exact values and over their whole range.
 * One test walks the enum by index up to Ease::Count and takes each curve through its name and
 * back. The shape tests scan a curve for its lowest and highest value, so they can check overshoot
 * without knowing where it occurs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/Ease.h"

using namespace Platform;

namespace {

struct Extremes {
    float min, max;
};

Extremes Sample(Ease ease) {
    // Starts inverted, so the first sample replaces both bounds.
    Extremes e{1e9f, -1e9f};
    // 1001 points, with 0 and 1 included; a peak between two points reads slightly low.
    for (int i = 0; i <= 1000; ++i) {
        float v = Evaluate(ease, float(i) / 1000.0f);
        e.min = std::min(e.min, v);
        e.max = std::max(e.max, v);
    }
    return e;
}

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < int(Ease::Count); ++i) {
        Ease ease = Ease(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f);
        // Outside 0..1 the time is clamped.
        EXPECT_NEAR(Evaluate(ease, 2.0f), 1.0f, 1e-5f);
        Ease parsed;
        // Has to end the test on failure: parsed is uninitialised until ParseEase fills it in.
        ASSERT_TRUE(ParseEase(EaseName(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    Ease unknown;
    EXPECT_FALSE(ParseEase("OutWobble", unknown));
}

TEST(Ease, KnownValuesAndOvershoot) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuart, 0.5f), 0.5f);
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), 0.70711f, 1e-4f);
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 0.5f), 0.765625f, 1e-5f);

    // Back overshoots by about 10% with the default 1.70158; a larger overshoot goes further.
    EXPECT_NEAR(Sample(Ease::OutBack).max, 1.1f, 0.01f);
    EXPECT_NEAR(Sample(Ease::InBack).min, -0.1f, 0.01f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, 3.0f), Evaluate(Ease::OutBack, 0.6f));
    EXPECT_LT(Sample(Ease::InOutBack).min, 0.0f);
    EXPECT_GT(Sample(Ease::InOutBack).max, 1.0f);
    EXPECT_GT(Sample(Ease::OutElastic).max, 1.0f);
    EXPECT_LT(Sample(Ease::InElastic).min, 0.0f);
    // The polynomial, sine, expo, circ and bounce curves stay inside 0..1.
    for (Ease e : {Ease::InOutCubic, Ease::OutExpo, Ease::InOutCirc, Ease::InOutBounce}) {
        EXPECT_GE(Sample(e).min, -1e-5f);
        EXPECT_LE(Sample(e).max, 1.0f + 1e-5f);
    }
}

TEST(Ease, FlashArrivesFallsBackAndRestsAtTheEnd) {
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f / 3.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f), 1.0f, 1e-6f);
    // One arrival is out-sine; three arrivals come back to the start twice.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.3f, 1), Evaluate(Ease::OutSine, 0.3f), 1e-6f);
    // Three arrivals make 2 * 3 - 1 = 5 equal legs of 0.2, out and back in turn, so the value is 0
    // at 0.4 and 0.8. The default above has three legs, which is two arrivals.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.4f, 3), 0.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.8f, 3), 0.0f, 1e-5f);
}
