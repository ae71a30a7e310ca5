/*
 * Guards an additive load with two checks: the scene manager's open scenes, then this component's
 * own last request.
 */
#include "game/garage/LoadMissingScene.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"

void LoadMissingScene::LoadIfMissing() {
    Platform::SceneManager& scenes = GetSceneObject().GetEngine().Scenes();
    if (scenes.Find(sceneName))
        return;
    // A finished request does not block: if the scene is still not open, the next call asks for it
    // again.
    if (pending_ && !pending_->IsDone())
        return;
    Platform::Log::Info("[garage] adding \"" + sceneName + "\", which is not open yet");
    pending_ = scenes.LoadSceneAsync(sceneName, Platform::LoadSceneMode::Additive);
}

void LoadMissingScene::Reflect(Platform::TypeBuilder<LoadMissingScene>& t) {
    t.Field("sceneName", &LoadMissingScene::sceneName)
        .Method("LoadIfMissing", &LoadMissingScene::LoadIfMissing);
}
