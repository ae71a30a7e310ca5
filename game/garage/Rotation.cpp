/*
 * Converts elapsed game time into a small Euler turn each frame and applies it in local space.
 * EulerStep holds the whole mapping from axis choice to components and needs no instance.
 */
#include "game/garage/Rotation.h"

#include "platform/engine/Time.h"

using Platform::Vector3;

Vector3 Rotation::EulerStep(RotationAxis axis, float d) {
    switch (axis) {
        case RotationAxis::X:
            return {d, 0, 0};
        case RotationAxis::X_Inverse:
            return {-d, 0, 0};
        case RotationAxis::Y:
            return {0, d, 0};
        case RotationAxis::Y_Inverse:
            return {0, -d, 0};
        case RotationAxis::Z:
            return {0, 0, d};
        case RotationAxis::Z_Inverse:
            return {0, 0, -d};
        case RotationAxis::All:
        default:
            return {d, d, d};
    }
}

void Rotation::Update() {
    // At the default 0.3, a frame of 0.02 s turns by 0.006 degrees.
    const float d = Platform::Time::DeltaTime() * speedRot;
    if (d == 0.0f)
        return;
    GetTransform().Rotate(EulerStep(axis, d), true);
}

void Rotation::Reflect(Platform::TypeBuilder<Rotation>& t) {
    t.Field("axis", &Rotation::axis).Field("speedRot", &Rotation::speedRot);
}
