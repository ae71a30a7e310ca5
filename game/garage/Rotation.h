// Rotation: turns its object continuously about one or all of its own axes (turntables,
// spinning props, icons). The turn is measured in game time, so it stops while the game is
// paused and slows down with slow motion.
//
// Relies on nothing but its own transform and the engine clock.
#pragma once

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class Rotation : public Platform::Component {
public:
    // Which axis to turn about, and in which sense. A value outside the list turns as All.
    enum class RotationAxis {
        All = 0,
        X = 1,
        X_Inverse = 2,
        Y = 3,
        Y_Inverse = 4,
        Z = 5,
        Z_Inverse = 6
    };

    RotationAxis axis = RotationAxis::All;
    // Degrees per second of game time.
    float speedRot = 0.3f;

    // Every frame: turns by the frame's share of speedRot about the chosen local axes.
    void Update() override;

    // The local Euler turn (degrees) that `axis` makes of a turn of `degrees`.
    static Platform::Vector3 EulerStep(RotationAxis axis, float degrees);

    static void Reflect(Platform::TypeBuilder<Rotation>& t);
};
