// ButtonIcon: a two-state settings button: the button whose own image shows the state, and the
// pictures for on and off.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIAssets.h"

namespace Game::UI {

struct ButtonIcon {
    Platform::Ref<Platform::Button> Button;
    Platform::SpriteHandle OnButtonIcon;
    Platform::SpriteHandle OffButtonIcon;
};

}  // namespace Game::UI
