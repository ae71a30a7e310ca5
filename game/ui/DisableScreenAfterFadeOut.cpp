/*
 * Fades an overlay with a per-frame routine that ends by deactivating its own object, so the next
 * activation starts another fade. At most one routine runs at a time, tracked by fadeRoutine_.
 * Start only supplies the group and duration that later steps read.
 */
#include "game/ui/DisableScreenAfterFadeOut.h"

#include <algorithm>

#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace Platform;

void DisableScreenAfterFadeOut::OnEnable() {
    StartFadeOut(fadeTime);
}

void DisableScreenAfterFadeOut::Start() {
    if (!canvasGroup)
        canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) {
        Log::Error("Canvas Group is Missing!");
        return;
    }
    auto* manager = Game::UI::UIManager::Instance.Get();
    if (!manager) {
        Log::Error("[ui] " + DebugName() + ": no UIManager to take the fade time from");
        return;
    }
    fadeTime = manager->swoopScreen.fadeTime;
}

void DisableScreenAfterFadeOut::StartFadeOut(float fadeDuration) {
    if (fadeImage)
        fadeImage->GetSceneObject().SetAsLastSibling();
    // A new fade replaces one still running, so the overlay lasts the new duration.
    if (fadeRoutine_)
        StopRoutine(fadeRoutine_);
    fadeRoutine_ = StartRoutine(Fade(fadeDuration));
}

Routine DisableScreenAfterFadeOut::Fade(float fadeDuration) {
    // Elapsed time in double: thirty frames of 1/60 s must make a full 0.5 s.
    double t = 0;
    while (t < fadeDuration) {
        // Checked every frame, so a group that Start finds after the fade began is still used.
        if (canvasGroup) {
            // Halfway, at 0.1 s of 0.2 s, progress is 0.5 and alpha 0.6. A zero duration skips the
            // loop, so nothing divides by it.
            float progress = std::min(float(t / fadeDuration), 1.0f);
            canvasGroup->SetAlpha(1.0f - 0.8f * progress);
        }
        t += Time::DeltaTime();
        co_await NextFrame();
    }
    fadeRoutine_ = {};
    GetSceneObject().SetActive(false);
}
