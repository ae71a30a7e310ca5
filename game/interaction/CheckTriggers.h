// CheckTriggers: the contact relay on the player's car. It sits on the car's object (next to
// its rigid body and colliders) and hands every contact the engine reports to the touched
// object's IInteractable: Interact() when a trigger volume is entered or a solid body is hit,
// InteractLeave() when a trigger volume is left. It looks on the touched object alone (never
// its parent or children), uses the first implementer found, and neither filters nor counts:
// each contact reported is passed on. Stateless; works while it is enabled and active.
#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class SceneObject;
}

class CheckTriggers : public Platform::Component {
public:
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;
    void OnCollisionEnter(const Platform::Collision& collision) override;

private:
    static void Relay(Platform::SceneObject* touched, bool entering);
};
