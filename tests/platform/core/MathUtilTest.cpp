// The coordinate conventions every package relies on: left-handed, Y up, +Z forward, Euler
// angles in degrees applied Z, then X, then Y.
#include <gtest/gtest.h>

#include "platform/core/MathUtil.h"

using namespace Platform;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MathUtil, EulerTurnsFollowTheLeftHandedConvention) {
    // Yaw +90 turns forward (+Z) to the right (+X); pitch +90 turns forward down (-Y).
    ExpectNear(Math::FromEuler({0, 90, 0}) * Math::Forward, {1, 0, 0});
    ExpectNear(Math::FromEuler({90, 0, 0}) * Math::Forward, {0, -1, 0});
    // Roll +90 turns up to the left (-X).
    ExpectNear(Math::FromEuler({0, 0, 90}) * Math::Up, {-1, 0, 0});
}

TEST(MathUtil, EulerRoundTripsAndAngleHelpers) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {0, 359, 0}, {80, 0, -60}};
    for (const Vector3& e : angles) {
        Quaternion q = Math::FromEuler(e);
        Quaternion back = Math::FromEuler(Math::ToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 2, 3), 0.0f);  // an empty range gives 0, not NaN
    ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward, {1, 0, 0});
}

}  // namespace
