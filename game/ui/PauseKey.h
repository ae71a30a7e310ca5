// PauseKey: sits on the driving screen and lets the Esc key (a gamepad's Start reads as Esc)
// pause and resume the drive as the screen's own buttons do: Esc while driving presses the Pause
// button, Esc with the pause panel up presses its Resume button. A press goes through the
// button, so its bindings (click sound, time scale, panel) are the ones a tap runs. Keys come
// from the engine's input, which every outside event reaches through the event queue, so a
// recorded run repeats them.
//
// Nothing happens while the application is paused (a full-screen ad covers the game) or while
// the button to press is hidden or not interactable.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Button.h"

namespace Game::UI {

class PauseKey : public Platform::Component {
public:
    // Editor-set: the driving screen's Pause button and the pause panel's Resume button.
    Platform::Ref<Platform::Button> pauseButton;
    Platform::Ref<Platform::Button> resumeButton;

    void Update() override;

    static void Reflect(Platform::TypeBuilder<PauseKey>& t) {
        t.Field("pauseButton", &PauseKey::pauseButton)
            .Field("resumeButton", &PauseKey::resumeButton);
    }
};

}  // namespace Game::UI
