// WheelPosition and WheelState: the four main wheels of a car and what each knows after the
// last physics step.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace Platform {

enum class WheelPosition { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };
inline constexpr int kMainWheelCount = 4;

struct WheelState {
    bool grounded = false;            // the suspension ray touches something solid
    Ref<Collider> ground;             // what it touches (empty when airborne)
    Vector3 contactPoint{0, 0, 0};    // world, valid while grounded
    Vector3 position{0, 0, 0};        // wheel centre, world
    Quaternion rotation{1, 0, 0, 0};  // wheel orientation (steer and spin), world
    float steerAngle = 0;             // degrees, positive to the right
    float skid = 0;                   // 1 = full grip, toward 0 = sliding
};

}  // namespace Platform
