// TestVehicle: the car double for rule tests. Its speed, wheel contacts and drifting flag are
// whatever the test sets; its RigidBody is real (forces added by game rules act on it), and no
// raycast vehicle drives it. It registers as the player vehicle like a real car.
#pragma once

#include <array>

#include "platform/vehicle/CarController.h"

namespace Platform {

class TestVehicle : public CarController {
public:
    // A new object with a gravity-free body of `mass` kg, a box collider and the double.
    static TestVehicle& Create(const std::string& name = "TestVehicle", float mass = 1000);

    float speedKmh = 0;
    std::array<bool, kMainWheelCount> grounded{true, true, true, true};
    bool drifting = false;

    void SetAllGrounded(bool on) { grounded.fill(on); }

    float SpeedKmh() const override { return speedKmh; }
    float ForwardSpeedKmh() const override { return speedKmh; }
    bool WheelGrounded(WheelPosition wheel) const override { return grounded[size_t(wheel)]; }
    const WheelState& Wheel(WheelPosition wheel) const override;
    bool IsDrifting() const override { return drifting; }

protected:
    bool Simulated() const override { return false; }

private:
    mutable std::array<WheelState, kMainWheelCount> reported_{};
};

}  // namespace Platform
