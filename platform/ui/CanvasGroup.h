// CanvasGroup: one alpha over a whole subtree. The alpha an element draws with is its colour's
// alpha times the alpha of every canvas group on its object and its ancestors. A group can also
// make its subtree ignore the pointer (blocksRaycasts off) or refuse interaction (interactable
// off: buttons and scrollbars under it do not react).
#pragma once

#include "platform/engine/Component.h"

namespace Platform {

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    // Kept in 0..1; a value that is not a number reads as 0.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    // Product of the alphas of the groups on `object` and its ancestors (1 with none).
    static float EffectiveAlpha(const SceneObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace Platform
