// StuntMessageTimer: the hide timer of a floating message, kept on the message's own panel, so
// a hide asked for by a world object runs on time whatever becomes of that object (deactivated
// or destroyed). Each request schedules its own hide; none cancels another.
#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class Image;
}

namespace Game::Driving {

class StuntMessageTimer : public Platform::Component {
public:
    // Puts the timer on `panel` now (when the interface is built), so that a hide asked for in
    // play adds nothing to the panel.
    static void Prepare(Platform::Image& panel);
    // Deactivates `panel`'s object `seconds` of game time from now.
    static void HideAfter(Platform::Image& panel, float seconds);
    // Deactivates the panel now.
    void HideNow();
};

}  // namespace Game::Driving
