#include "game/hud/DisplayTimer.h"

#include <string>

#include "game/flow/Missing.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Time.h"

void DisplayTimer::Update() {
    if (miliseconds >= 940) {
        if (seconds >= 60) {
            minutes += 1;
            seconds = 0;
        } else {
            seconds += 1;
        }
        miliseconds = 100;
    }
    miliseconds += Platform::Time::DeltaTime() * 1000;
    if (!timer) {
        // Once: this runs every frame.
        if (!reportedMissing_)
            Game::LogMissing("DisplayTimer.Update", "the timer text of " + GetSceneObject().Path());
        reportedMissing_ = true;
    } else {
        timer->SetText(Platform::NumberFormat::General(double(minutes)) + ":" +
                       Platform::NumberFormat::General(double(seconds)) + ":" +
                       std::to_string(static_cast<long long>(miliseconds)));
    }
}
