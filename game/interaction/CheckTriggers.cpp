/*
 * Three physics callbacks funnel into Relay, whose flag tells entering from leaving. A solid hit
 * counts as entering.
 */
#include "game/interaction/CheckTriggers.h"

#include "game/interaction/IInteractable.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

using Game::Interaction::IInteractable;

void CheckTriggers::OnTriggerEnter(Platform::Collider& other) {
    Relay(&other.GetSceneObject(), true);
}

void CheckTriggers::OnTriggerExit(Platform::Collider& other) {
    Relay(&other.GetSceneObject(), false);
}

// The collision gives a pointer that may be null, unlike the references the trigger callbacks
// receive; Relay checks it for all three.
void CheckTriggers::OnCollisionEnter(const Platform::Collision& collision) {
    Relay(collision.Object(), true);
}

void CheckTriggers::Relay(Platform::SceneObject* touched, bool entering) {
    // A receiver earlier in this delivery may have destroyed the object.
    if (!touched)
        return;
    auto* target = touched->GetComponent<IInteractable>();
    // Touching an object without an IInteractable is normal, so nothing is logged.
    if (!target)
        return;
    if (entering) {
        target->Interact();
    } else {
        target->InteractLeave();
    }
}
