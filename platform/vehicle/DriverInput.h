// DriverInput: what a driver asks of a car in one moment. Throttle, brake, boost and handbrake
// run 0..1; steer runs -1 (full left) .. 1 (full right).
#pragma once

namespace Platform {

struct DriverInput {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float boost = 0;
    float handbrake = 0;
    bool operator==(const DriverInput&) const = default;
    // The same with every value inside its range (non-finite values become 0).
    DriverInput Clamped() const;
};

}  // namespace Platform
