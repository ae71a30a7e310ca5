// Button: a control that raises onClick when the pointer goes down and comes up over it while it
// is interactable. Its bindings come from the scene file (see BoundAction); code adds listeners.
// The button's picture is the sprite of its own Image (SetSprite changes that image; a button
// without an image logs an error naming itself and keeps going).
#pragma once

#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIAssets.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& OnClick() { return onClick_; }

    // Raises onClick as a click would, if the button is interactable; false when it is not.
    // Automation presses buttons through this.
    bool Press();

    // The sprite of the button's own image.
    void SetSprite(const SpriteHandle& sprite);
    SpriteHandle Sprite() const;

    void OnPointerClick(const PointerEventData& e) override;

private:
    UIEvent<> onClick_;
};

}  // namespace Platform
