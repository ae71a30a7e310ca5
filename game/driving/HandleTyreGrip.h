// HandleTyreGrip: makes the player's car feel planted and turns jumps into a slow-motion
// moment, and pays for jumps and drifts. It sits on the player car's body (or on an object that
// turns with it): its own right, up and forward axes are the car's sideways, up and forward.
//
// Every frame it counts the active vehicle's grounded main wheels, keeps the air time and drift
// time (game time, so slow motion stretches a jump), switches the global time scale between
// `slowmoFactor` in the air and 1 on four wheels, and pays a jump (at least 0.5 s in the air) at
// the first wheel down and a drift (more than 0.5 s) when it ends on four wheels. Every physics
// step it pushes the car's body: a sideways grip force against sliding and a downforce growing
// with forward speed, or, after 0.3 s in the air, twice the car's weight more of gravity.
//
// Payments: whole km/h x seconds, truncated into GlobalManager's cash, shown on the HUD through
// UIManager::ScoreUpdate and announced by the jump or drift floating message, hidden 1 s after
// its drop by OffJump / OffDrift.
//
// Relies on the vehicle package's active player vehicle (none: nothing happens, the time scale
// is left alone) and, for the announcements, on UIManager::Instance (missing: the cash is paid
// and the error logged). If it stops running in slow motion the time scale stays slowed until
// another writer (pause, garage, app-open ad) sets it.
#pragma once

#include <cstdint>

#include "game/ui/UIManager.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/vehicle/CarController.h"

class HandleTyreGrip final : public Platform::Component {
public:
    // Grounded main wheels of the handled vehicle, recounted every frame (0..4).
    static inline int32_t tiresOnGround = 0;

    // Forward velocity in this component's frame (m/s), refreshed every physics step.
    float zVel = 0;
    // Strength of the sideways grip force.
    float tireGrip = 1000;
    // Strength of the speed-proportional downforce.
    float downforce = 55000;
    // The vehicle handled: the active player vehicle.
    Platform::Ref<Platform::CarController> controllerV3;

    // Sets controllerV3 to the active player vehicle (which may be none).
    void SetVehicle();
    // Pays for a jump when the air time is at least 0.5 s.
    void SetJumpScore();
    // Pays for a drift (the caller has checked its length).
    void SetDriftScore();
    // Hide the jump / drift message.
    void OffJump();
    void OffDrift();

    float AirTime() const { return airTime; }
    float DriftTime() const { return driftTime; }
    float XVel() const { return xVel; }
    float SlowmoFactor() const { return slowmoFactor; }
    void SetSlowmoFactor(float factor) { slowmoFactor = factor; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(Platform::TypeBuilder<HandleTyreGrip>& t);

private:
    // Pays `seconds` of stunt at the vehicle's whole speed; answers the unrounded score.
    float Pay(float seconds);
    // Shows the paid stunt on the message `member` of the screen manager, hidden by `hide` once
    // its drop has finished.
    void Announce(Game::UI::UIManager::FloatingMessage Game::UI::UIManager::*member,
                  const char* what, float seconds, float score, void (HandleTyreGrip::*hide)());

    float airTime = 0;
    float driftTime = 0;
    float xVel = 0;
    float slowmoFactor = 0.5f;
    uint64_t changedSlot_ = 0;
};
