/*
 * Keeps a single timer component on each panel, added ahead of time by Prepare or on first use by
 * HideAfter, and lets it deactivate its own object.
 */
#include "game/driving/StuntMessageTimer.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"

namespace Game::Driving {

void StuntMessageTimer::Prepare(Platform::Image& panel) {
    Platform::SceneObject& object = panel.GetSceneObject();
    // Makes repeated calls harmless, as a panel that has a timer keeps it.
    if (!object.GetComponent<StuntMessageTimer>())
        object.AddComponent<StuntMessageTimer>();
}

void StuntMessageTimer::HideAfter(Platform::Image& panel, float seconds) {
    Platform::SceneObject& object = panel.GetSceneObject();
    auto* timer = object.GetComponent<StuntMessageTimer>();
    if (!timer)
        timer = &object.AddComponent<StuntMessageTimer>();
    timer->Invoke(&StuntMessageTimer::HideNow, seconds);
}

void StuntMessageTimer::HideNow() {
    GetSceneObject().SetActive(false);
}

}  // namespace Game::Driving
