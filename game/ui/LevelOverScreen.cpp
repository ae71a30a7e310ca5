/*
 * Polls the level-over flag and opens the return screen when it clears.
 */
#include "game/ui/LevelOverScreen.h"

#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace Game::UI {

void LevelOverScreen::OnEnable() {
    // Starting from the current value keeps an earlier clearing from counting.
    wasOver_ = Global::GlobalManager::isOver;
}

void LevelOverScreen::Update() {
    const bool over = Global::GlobalManager::isOver;
    const bool closed = wasOver_ && !over;
    // Updated before the early returns, so each clearing is handled once, even if the switch
    // fails.
    wasOver_ = over;
    if (!closed)
        return;
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !returnScreen) {
        Platform::Log::Error("[ui] LevelOverScreen on \"" + GetSceneObject().Path() +
                             "\": " + (ui ? "no returnScreen set" : "no screen manager") +
                             "; the screen stays up");
        return;
    }
    ui->ActivateScreen(returnScreen);
}

}  // namespace Game::UI
