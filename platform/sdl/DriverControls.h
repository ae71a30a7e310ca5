// DriverControls: the driver's hands on the desktop this frame, merged from the keyboard and the
// gamepads: throttle, brake, boost and handbrake 0..1, steer -1 (left) .. 1 (right).
#pragma once

namespace Platform {

struct DriverControls {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float boost = 0;
    float handbrake = 0;
};

}  // namespace Platform
