// LevelOverScreen: sits on a level's result screen (complete, fail) and takes the player back to
// driving once the level has been closed while the screen is up without a button doing it: the
// doubled reward closes the level from its rewarded-video callback, and the player should not
// have to press Next afterwards (which would ask for an interstitial straight after the video).
// "Closed" is the level-over latch (GlobalManager::isOver) going from set to clear while the
// screen is active; then `returnScreen` is opened through the screen manager, once.
//
// Relies on UIManager::Instance and returnScreen (set in the scene); a missing one is logged and
// the screen stays up.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Image.h"

namespace Game::UI {

class LevelOverScreen : public Platform::Component {
public:
    // Editor-set: the screen to open when the level has been closed (the gameplay HUD).
    Platform::Ref<Platform::Image> returnScreen;

    void OnEnable() override;
    void Update() override;

    static void Reflect(Platform::TypeBuilder<LevelOverScreen>& t) {
        t.Field("returnScreen", &LevelOverScreen::returnScreen);
    }

private:
    bool wasOver_ = false;
};

}  // namespace Game::UI
