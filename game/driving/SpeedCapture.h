// SpeedCapture: a speed-capture zone. The zone's object carries a trigger volume; when the
// player's car enters it (through the car's contact relay) at 25 km/h or more, the zone pays
// 2 cash per whole km/h, announces it on the floating speed message, taps the haptics (if the
// player allows vibration) and deactivates its own object, so it pays once. Slower passes leave
// it in place. The message hides 1 s after its drop ends, on a timer that belongs to the
// message (StuntMessageTimer), since the zone's object is inactive by then and may be gone.
//
// Relies on the vehicle package's active player vehicle and on UIManager::Instance; a missing
// one is logged and the rest of the operation skipped (without a UIManager the cash is still
// paid and the zone still taken).
#pragma once

#include <cstdint>

#include "game/interaction/IInteractable.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class SpeedCapture final : public Platform::Component, public Game::Interaction::IInteractable {
public:
    static constexpr float kMinimumKmh = 25;

    // The car entered the zone: pays when it is fast enough, then the zone goes.
    void Interact() override;
    // Leaving the zone does nothing.
    void InteractLeave() override {}
    // Hides the speed message.
    void OFF();

    int32_t SpeedScore() const { return _speedScore; }

    static void Reflect(Platform::TypeBuilder<SpeedCapture>& t);

private:
    void SetScore(float kmh);

    int32_t _speedScore = 2;  // cash per whole km/h
};
