/*
 * Clamps a group's alpha when it is set and multiplies the alphas up the parent chain on request,
 * storing no combined result.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/engine/SceneObject.h"

namespace Platform {

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::isnan(alpha) ? 0.0f : std::fmin(std::fmax(alpha, 0.0f), 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    // Starts at the object itself; two nested groups at 0.5 give 0.25.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (auto* group : o->GetComponents<CanvasGroup>())
            alpha *= group->Alpha();
    }
    return alpha;
}

}  // namespace Platform
