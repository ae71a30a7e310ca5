/*
 * Looks up a strength and length for the feedback and starts that rumble on each controller the
 * input holds; with no controller the loop does nothing.
 */
#include "platform/sdl/GamepadRumble.h"

#include <SDL2/SDL.h>

#include "platform/sdl/DesktopInput.h"

namespace Platform {

RumblePattern GamepadRumble::PatternFor(HapticFeedback feedback) {
    switch (feedback) {
        case HapticFeedback::SoftImpact:
            return {0.15f, 0.45f, 70};
        case HapticFeedback::Success:
            return {0.45f, 0.7f, 220};
        case HapticFeedback::Failure:
            return {0.95f, 0.35f, 480};
    }
    return {};
}

void GamepadRumble::Play(HapticFeedback feedback) {
    const RumblePattern p = PatternFor(feedback);
    // SDL takes motor strength as 0..65535; the cast drops the fraction, so 0.45 becomes 29490.
    const auto strength = [](float v) { return Uint16(v * 65535.0f); };
    for (SDL_GameController* pad : input_.Controllers())
        SDL_GameControllerRumble(pad, strength(p.low), strength(p.high), p.milliseconds);
}

}  // namespace Platform
