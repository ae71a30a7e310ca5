// SwoopScreen: the screen manager's transition settings, filled in the scene editor.
// Note the names: `easeOut` shapes the arriving screen, `easeIn` the leaving one.
#pragma once

#include "game/ui/Screens.h"
#include "platform/tween/Ease.h"

namespace Game::UI {

struct SwoopScreen {
    Screens animationType = Screens::Simple;
    // Seconds: the in-transition and its fade; the slide-out takes as long, the scale-out half.
    float fadeTime = 0.5f;
    Platform::Ease easeIn = Platform::Ease::Linear;   // the leaving screen
    Platform::Ease easeOut = Platform::Ease::Linear;  // the arriving screen
};

}  // namespace Game::UI
