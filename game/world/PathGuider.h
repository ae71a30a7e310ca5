// PathGuider: one waypoint of a chain. Driving through it shows the next guide and hides this
// one; the last guide (no next) only hides itself. Which guides start active is scene setup.
#pragma once

#include "game/interaction/IInteractable.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class PathGuider : public Platform::Component, public Game::Interaction::IInteractable {
public:
    // The next guide of the chain, or empty for the last one.
    Platform::Ref<PathGuider> interactableNext;

    // Contact from the car: reveals the next guide and hides this one.
    void Interact() override;
    void InteractLeave() override {}

    static void Reflect(Platform::TypeBuilder<PathGuider>& t);

private:
    // Kept for the scene files; no behaviour reads it.
    float _rotationSpeed = 3.0f;
};
