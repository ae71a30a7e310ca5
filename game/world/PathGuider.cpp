/*
 * Advances a chain of waypoints by switching whole scene objects on and off.
 */
#include "game/world/PathGuider.h"

#include "game/state/GlobalManager.h"
#include "platform/haptics/Haptics.h"

void PathGuider::Interact() {
    if (Global::GlobalManager::IsVibrate())
        Platform::Haptics::Current().SoftImpact();
    if (PathGuider* next = interactableNext.Get())
        next->GetSceneObject().SetActive(true);
    // Own object goes last, once the next guide is on; an empty reference skips that step and ends
    // the chain.
    GetSceneObject().SetActive(false);
}

void PathGuider::Reflect(Platform::TypeBuilder<PathGuider>& t) {
    t.Field("interactableNext", &PathGuider::interactableNext)
        .Field("_rotationSpeed", &PathGuider::_rotationSpeed)
        .Method("Interact", &PathGuider::Interact)
        .Method("InteractLeave", &PathGuider::InteractLeave);
}
