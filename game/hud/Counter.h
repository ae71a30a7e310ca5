// Counter: the level start countdown. Each activation holds the player's car still (its body
// kinematic) and writes "3", "2", "1" a second apart on the text of its own object; at "Go"
// the car is released and the counter deactivates itself in the same step, so "Go" is never
// drawn. Deactivated early, it stops and leaves the car held; the next activation starts over.
//
// Relies on a text element on its own object and on the active player vehicle; a missing one
// is logged and the countdown still runs its course.
#pragma once

#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class Counter : public Platform::Component {
public:
    void OnEnable() override;

    static void Reflect(Platform::TypeBuilder<Counter>&) {}

private:
    Platform::Routine CountDownStart();
    void Write(const char* text);
};
