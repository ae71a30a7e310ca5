// OpenDoor: a door that swings open while the car is in its trigger volume and shut when it
// leaves. Each entry and exit starts a new 2 s turn of the door leaf from where it is, the
// shortest way, toward (0, 90, -90) open or (0, 0, -90) shut.
//
// Relies on `door` being set; without it the swing is logged and skipped.
#pragma once

#include "game/interaction/IInteractable.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/tween/Tween.h"

class OpenDoor : public Platform::Component, public Game::Interaction::IInteractable {
public:
    // The door leaf that swings.
    Platform::Ref<Platform::SceneObject> door;

    void Interact() override;
    void InteractLeave() override;

    static void Reflect(Platform::TypeBuilder<OpenDoor>& t);

private:
    void Swing(const Platform::Vector3& euler, const char* operation);

    // The swing under way; a new swing replaces it and starts from where the leaf is.
    Platform::Tween swing_;
};
