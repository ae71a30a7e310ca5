// DisableScreenAfterFadeOut: the full-screen overlay the screen manager flashes over an instant
// screen switch. Each activation moves its image above its siblings and fades the canvas group
// from alpha 1 straight towards 0.2 over the fade time, in scaled game time (it stands still while
// the game is paused), then deactivates its own object.
// The fade time is 0.2 s until the component first runs, then the screen manager's
// swoopScreen.fadeTime; so the very first activation fades over 0.2 s.
// Relies on: `canvasGroup` (else the one on its own object); UIManager::Instance at first run.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

class DisableScreenAfterFadeOut : public Platform::Component {
public:
    Platform::Ref<Platform::Image> fadeImage;
    Platform::Ref<Platform::CanvasGroup> canvasGroup;

    void OnEnable() override;
    void Start() override;

    // Moves the overlay image above its siblings and fades over `fadeDuration` seconds.
    void StartFadeOut(float fadeDuration);

    float FadeTime() const { return fadeTime; }
    // The duration the next activation fades over (the screen manager's replaces it at first run).
    void SetFadeTime(float seconds) { fadeTime = seconds; }

private:
    Platform::Routine Fade(float fadeDuration);

    float fadeTime = 0.2f;
    Platform::RoutineId fadeRoutine_;
};
