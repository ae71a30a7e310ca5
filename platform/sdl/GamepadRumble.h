// GamepadRumble: the desktop's haptics, on the rumble motors of every connected game controller.
// Each feedback has its own feel, told apart by strength and length: a soft impact is a short
// light tap, a success a firmer medium buzz, a failure a long heavy rumble. Without a controller
// nothing is felt. Main thread only; the input that owns the controllers must outlive it.
#pragma once

#include <cstdint>

#include "platform/haptics/Haptics.h"

namespace Platform {

class DesktopInput;

struct RumblePattern {
    float low = 0;   // the heavy motor, 0..1
    float high = 0;  // the light motor, 0..1
    uint32_t milliseconds = 0;
};

class GamepadRumble : public Haptics {
public:
    explicit GamepadRumble(const DesktopInput& input) : input_(input) {}

    static RumblePattern PatternFor(HapticFeedback feedback);
    void Play(HapticFeedback feedback) override;

private:
    const DesktopInput& input_;
};

}  // namespace Platform
