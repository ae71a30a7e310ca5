/*
 * Requests an additive load of the world after a one-second wait; runs begun by Start and by
 * button presses do not cancel one another.
 */
#include "game/flow/LoadScene.h"

#include "platform/engine/Engine.h"

using namespace Platform;

void LoadScene::Start() {
    StartRoutine(AddWorld());
}

void LoadScene::LoadSceneButton() {
    StartRoutine(AddWorld());
}

Routine LoadScene::AddWorld() {
    static WaitForSeconds oneSecond(1.0f);
    static WaitForSeconds twoSeconds(2.0f);
    co_await oneSecond;
    GetSceneObject().GetEngine().Scenes().LoadSceneAsync("Day Scene", LoadSceneMode::Additive);
    co_await twoSeconds;
}
