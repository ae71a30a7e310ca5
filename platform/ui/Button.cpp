/*
 * Pointer clicks and presses from code share one path, Press, so both respect interactability,
 * while the sprite calls pass through to the target image.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace Platform {

bool Button::Press() {
    if (!IsInteractable())
        return false;
    onClick_.Invoke(GetSceneObject().Path());
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::SetSprite(const SpriteHandle& sprite) {
    if (Image* image = TargetImage()) {
        image->SetSprite(sprite);
    } else {
        Log::Error("[ui] " + DebugName() + " has no Image to show a sprite");
    }
}

SpriteHandle Button::Sprite() const {
    // Without an image this returns an empty handle and logs nothing, unlike SetSprite.
    Image* image = TargetImage();
    return image ? image->Sprite() : SpriteHandle{};
}

}  // namespace Platform
