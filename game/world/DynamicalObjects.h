// DynamicalObjects: a loose prop the car knocks free. It rests kinematic until its first hit,
// then physics moves it for good; 5 s after every hit it snaps back to the pose it had at its
// first run (keeping its velocity: nothing makes it kinematic again).
//
// Relies on a rigid body on its own object; without one a hit is logged and only the return
// is scheduled.
#pragma once

#include "game/interaction/IInteractable.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/TypeBuilder.h"

class DynamicalObjects : public Platform::Component, public Game::Interaction::IInteractable {
public:
    // Records the pose and finds the rigid body.
    void Start() override;
    // Contact from the car: releases the body to physics, returns it 5 s later.
    void Interact() override;
    void InteractLeave() override {}

    static void Reflect(Platform::TypeBuilder<DynamicalObjects>& t);

private:
    void ActiveAgain();

    Platform::Vector3 pos{0, 0, 0};
    Platform::Quaternion rot{1, 0, 0, 0};
    Platform::Ref<Platform::RigidBody> rb;
};
