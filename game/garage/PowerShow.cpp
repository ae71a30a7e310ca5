/*
 * Polls the Animator late in the frame and calls Apply only when its version number differs from
 * the last one seen. FindAnimator caches the component lookup in the same way, against a counter
 * of structure changes. OnDisable turns the effects off and forgets the seen version, which forces
 * a fresh Apply on return.
 */
#include "game/garage/PowerShow.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Animator.h"

Platform::Animator* PowerShow::FindAnimator() {
    const uint64_t structure = Platform::SceneObject::StructureChanges();
    // The member starts at UINT64_MAX, so the first call does the lookup. A null result is cached
    // too, until the structure changes.
    if (structure != animatorStructure_) {
        animatorStructure_ = structure;
        animator_ = Platform::Ref<Platform::Animator>(GetComponent<Platform::Animator>());
    }
    return animator_.Get();
}

void PowerShow::LateUpdate() {
    auto* animator = FindAnimator();
    if (!animator) {
        if (!missingReported_)
            Platform::Log::Error("[garage] PowerShow: an Animator is missing on " + DebugName());
        missingReported_ = true;
        return;
    }
    // Rearms the message, so an Animator that is found and then lost is reported again.
    missingReported_ = false;
    if (animator->Version() == seenVersion_)
        return;
    seenVersion_ = animator->Version();
    Apply();
}

void PowerShow::Apply() {
    auto* animator = FindAnimator();
    for (size_t i = 0; i < effects.size(); ++i) {
        Platform::SceneObject* effect = effects[i].Get();
        if (!effect)
            continue;
        const std::string name = "SuperPower" + std::to_string(i + 1);
        // HasParameter is asked first so that GetBool runs only for a listed parameter.
        const bool on = animator && animator->HasParameter(name) && animator->GetBool(name);
        if (effect->ActiveSelf() != on)
            effect->SetActive(on);
    }
}

void PowerShow::OnDisable() {
    for (auto& effect : effects) {
        if (Platform::SceneObject* o = effect.Get(); o && o->ActiveSelf())
            o->SetActive(false);
    }
    // Read the parameters afresh when the vehicle comes back.
    seenVersion_ = UINT64_MAX;
}

void PowerShow::Reflect(Platform::TypeBuilder<PowerShow>& t) {
    t.Field("effects", &PowerShow::effects);
}
