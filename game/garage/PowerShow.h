// PowerShow: what a vehicle's power animations look like. It watches the Animator on its own
// object and keeps effect n (effects[n - 1], an object with particle systems, a glow, a sound)
// active exactly while the animation parameter "SuperPower<n>" is on, so the garage's power
// test (TestPower) shows nitro flames, turbo sparks and the like for its second.
//
// Relies on an Animator on the same object; without one an error is logged once and nothing is
// shown. A parameter the Animator does not list counts as off. Effects are switched off when the
// vehicle is deactivated, so a car brought back never starts with a stale effect on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Animator.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class PowerShow : public Platform::Component {
public:
    // Effect objects: the first shows "SuperPower1", the second "SuperPower2", and so on.
    std::vector<Platform::Ref<Platform::SceneObject>> effects;

    // Follows the Animator's parameters after the frame's updates.
    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(Platform::TypeBuilder<PowerShow>& t);

private:
    void Apply();
    // The Animator on this object, looked for again only after a change to any tree (a component
    // added or removed).
    Platform::Animator* FindAnimator();

    Platform::Ref<Platform::Animator> animator_;
    uint64_t animatorStructure_ = UINT64_MAX;
    uint64_t seenVersion_ = UINT64_MAX;
    bool missingReported_ = false;
};
