/*
 * Asks the scene manager whether the world is open and picks one of two paths: open the gameplay
 * screen directly, or hand the whole load to the game manager and remember that it was asked.
 */
#include "game/flow/WorldEntry.h"

#include "game/flow/GameManager.h"
#include "game/flow/Missing.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"

using Game::LogMissing;
using Game::Managers::GameManager;
using Game::UI::UIManager;

void WorldEntry::Enter() {
    if (GetSceneObject().GetEngine().Scenes().Find(sceneName)) {
        // The requested load is over once the scene is found; clearing the flag lets a later entry
        // load the world again if it was closed.
        loading_ = false;
        UIManager* ui = UIManager::Instance.Get();
        if (!ui) {
            LogMissing("WorldEntry.Enter", "the screen manager (UIManager.Instance)");
            return;
        }
        ui->ActivateScreen(ui->gameplayScreen);
        return;
    }
    if (loading_)
        return;  // the game manager's routine is on its way
    GameManager* game = GameManager::Instance.Get();
    if (!game) {
        LogMissing("WorldEntry.Enter", "the game manager (GameManager.Instance)");
        return;
    }
    // Set only once the game manager is found, so a failed attempt can be repeated.
    loading_ = true;
    game->LoadSceneButton();
}

void WorldEntry::Reflect(Platform::TypeBuilder<WorldEntry>& t) {
    t.Field("sceneName", &WorldEntry::sceneName).Method("Enter", &WorldEntry::Enter);
}
