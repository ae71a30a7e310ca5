// CloseOnIdle: quits the application when nobody has touched the screen for six minutes of
// real time. The object it sits on survives scene loads, so one watcher covers the whole run.
// Only touches count as interaction (a resting finger too); returning from the background
// renews the deadline, so time spent away never counts. The game's time scale has no effect:
// the deadline is kept in unscaled time.
//
// Relies on the engine's unscaled clock, touch count and application quit.
#pragma once

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Velkar {

class CloseOnIdle : public Platform::Component {
public:
    // Seconds without a touch before the application quits.
    static constexpr float idleCloseTime = 360.0f;

    // Keeps the object across scene loads and sets the first deadline.
    void Awake() override;
    // Renews the deadline while touched; quits once it has passed.
    void Update() override;
    // Renews the deadline on resume (paused == false).
    void OnApplicationPause(bool paused) override;

    // The unscaled time at which the application quits.
    double Deadline() const { return lastInteractionTime; }

    static void Reflect(Platform::TypeBuilder<CloseOnIdle>& t);

private:
    void userInteracted();

    // The idle deadline: unscaled seconds of the last interaction plus idleCloseTime. Kept in
    // double so that long sessions do not lose the frame's precision.
    double lastInteractionTime = 0;
    bool quitting_ = false;
};

}  // namespace Velkar
