/*
 * Runs two clocks from one duration: the routine begun in Start waits and then requests the scene,
 * while FixedUpdate fills the bar. Neither reads the other, so a missing bar does not hold up the
 * switch.
 */
#include "game/flow/SceneLoader.h"

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

using namespace Platform;

namespace Loadings {

void SceneLoader::Start() {
    if (versionText)
        versionText->SetText("V " + Application::Version());
    if (fillBar) {
        fillBar->SetFillAmount(0);
    } else {
        Log::Error("[SceneLoader] " + DebugName() + " has no fillBar; the scene still switches");
    }
    StartRoutine(SwitchScene());
}

Routine SceneLoader::SwitchScene() {
    WaitForSeconds wait(sceneSwitchTime);
    co_await wait;
    auto load =
        GetSceneObject().GetEngine().Scenes().LoadSceneAsync(SceneName, LoadSceneMode::Single);
    while (!load->IsDone())
        co_await NextFrame();
}

void SceneLoader::FixedUpdate() {
    // With a 0.02 s step and the default 5 s, each step adds 0.004.
    if (fillBar && fillBar->FillAmount() < 1.0f)
        fillBar->SetFillAmount(fillBar->FillAmount() + Time::FixedDeltaTime() / sceneSwitchTime);
}

}  // namespace Loadings
