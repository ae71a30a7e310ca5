/*
 * Builds the test car with its collider and body in place before the double is added, and overlays
 * the test's ground contacts on the base wheel state.
 */
#include "platform/vehicle/TestVehicle.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

TestVehicle& TestVehicle::Create(const std::string& name, float mass) {
    SceneObject& o = SceneObject::Create(name);
    o.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
    auto& body = o.AddComponent<RigidBody>();
    body.mass = mass;
    body.useGravity = false;
    return o.AddComponent<TestVehicle>();
}

const WheelState& TestVehicle::Wheel(WheelPosition wheel) const {
    // The returned reference points to a per-wheel slot, overwritten by the next call for that
    // wheel.
    WheelState& w = reported_[size_t(wheel)];
    w = CarController::Wheel(wheel);
    w.grounded = grounded[size_t(wheel)];
    return w;
}

}  // namespace Platform
