// PlayerCar: the gameplay code's one way to the active player vehicle of the vehicle package
// (VehicleRegistry): stop it, place it, hold it still, and override its pedals. Every call
// names the operation it serves, so that a missing vehicle (or a vehicle without a body) is
// logged once as that operation's error and the call does nothing.
//
// Pedals: the player's car drives from the DriverInputProvider, where every input device is a
// source and the strongest pedal wins. The level flow works through it:
//  - the game's handbrake is its own source ("Game"), held until the game releases it,
//    whatever the player presses;
//  - cutting throttle and boost lets go of everything the player's sources hold, so a pedal
//    counts again once it is pressed anew (the flow's own handbrake stays).
// A car that does not read the player's input gets the same through its own SetInput.
#pragma once

#include <string_view>

#include "platform/core/MathUtil.h"

namespace Platform {
class CarController;
class FollowCamera;
class RigidBody;
}  // namespace Platform

namespace Game {

class PlayerCar {
public:
    // The input source of the game's own pedal overrides.
    static constexpr std::string_view kInputSource = "Game";

    // The active player vehicle without logging (null when there is none).
    static Platform::CarController* Find();
    // The active player vehicle, or null with the operation's error logged.
    static Platform::CarController* Get(std::string_view operation);
    // Its rigid body, or null (logged).
    static Platform::RigidBody* Body(std::string_view operation);

    // Sets the body's linear velocity (and, with `angularToo`, then its angular velocity) to 0.
    static bool Stop(std::string_view operation, bool angularToo);
    // Sets the world position and rotation in one step.
    static bool Place(std::string_view operation, const Platform::Vector3& position,
                      const Platform::Quaternion& rotation);
    // Sets the position and rotation relative to the car's parent in one step.
    static bool PlaceLocal(std::string_view operation, const Platform::Vector3& position,
                           const Platform::Quaternion& rotation);
    // Sets the world rotation alone.
    static bool Turn(std::string_view operation, const Platform::Quaternion& rotation);
    // Makes the body kinematic (held still) or dynamic again.
    static bool SetKinematic(std::string_view operation, bool kinematic);

    // Pulls (1) or releases (0) the game's handbrake.
    static bool SetHandbrake(std::string_view operation, float value);
    // Throttle and boost to 0 until the player presses them again.
    static bool CutThrottleAndBoost(std::string_view operation);

    // Enables the follow camera and gives it the active player vehicle as its target.
    static bool AimCamera(std::string_view operation, Platform::FollowCamera& camera);
};

}  // namespace Game
