/*
 * Keeps a moving deadline that start-up, touches and resuming push forward, and quits once the
 * clock passes it.
 */
#include "game/services/CloseOnIdle.h"

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace Velkar {

using Platform::Time;

void CloseOnIdle::Awake() {
    Platform::DontDestroyOnLoad(GetSceneObject());
    userInteracted();
}

void CloseOnIdle::Update() {
    // Touches are handled before the deadline test, so one in the very frame it expires still
    // prevents the quit.
    if (Platform::Input::TouchCount() > 0)
        userInteracted();
    // Quit once: the frames that run until the program ends must not repeat the line.
    if (!quitting_ && lastInteractionTime < Time::UnscaledTime()) {
        quitting_ = true;
        Platform::Log::Error("aaaInteracted_Bef close");
        Platform::Application::Quit("idle quit");
    }
}

void CloseOnIdle::OnApplicationPause(bool paused) {
    if (!paused)
        userInteracted();
}

void CloseOnIdle::userInteracted() {
    // Stores the deadline, not the moment of the touch: a touch at 100 gives 460.
    lastInteractionTime = Time::UnscaledTime() + idleCloseTime;
}

void CloseOnIdle::Reflect(Platform::TypeBuilder<CloseOnIdle>&) {}

}  // namespace Velkar
