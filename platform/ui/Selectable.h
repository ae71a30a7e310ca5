// Selectable: the base of UI controls the player operates (Button, Scrollbar). A control reacts
// only while it is interactable: its own flag, and no canvas group above it with interactable off.
// Its own image (the Image on the same object) is the one it shows its state with.
#pragma once

#include "platform/engine/Component.h"

namespace Platform {

class Image;

class Selectable : public Component {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // The own flag, every canvas group above, and the control active and enabled.
    bool IsInteractable() const;

    // The Image on the control's own object, or null.
    Image* TargetImage() const;

private:
    bool interactable_ = true;
};

}  // namespace Platform
