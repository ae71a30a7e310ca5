/*
 * Decides whether a control may react by walking to the root at each call, so changed groups count
 * at the next query.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace Platform {

bool Selectable::IsInteractable() const {
    if (!interactable_ || !IsActiveAndEnabled())
        return false;
    // Starts at the control's own object, so a CanvasGroup beside the control counts too.
    for (const SceneObject* o = &GetSceneObject(); o; o = o->Parent()) {
        for (auto* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Interactable())
                return false;
        }
    }
    return true;
}

Image* Selectable::TargetImage() const {
    return GetComponent<Image>();
}

}  // namespace Platform
