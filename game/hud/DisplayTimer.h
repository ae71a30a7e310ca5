// DisplayTimer: a running "minutes:seconds:milliseconds" text, advanced by the scaled frame
// time. Its own clock: the milliseconds run from 100 up to 940 and start again at 100 (so a
// timer second is 840 ms of game time and always shows three digits), and the seconds count
// up to 60, shown for one timer second, before the minute turns. Never reset: reactivated, it
// goes on from where it stopped.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Text.h"

class DisplayTimer : public Platform::Component {
public:
    // Where the time is written.
    Platform::Ref<Platform::Text> timer;

    void Update() override;

    static void Reflect(Platform::TypeBuilder<DisplayTimer>& t) {
        t.Field("timer", &DisplayTimer::timer);
    }

private:
    float minutes = 0;
    float seconds = 0;
    float miliseconds = 0;
    bool reportedMissing_ = false;
};
