/*
 * Builds a drivable car out of components: AddBody gives an object its two boxes and its rigid
 * body, and Build places a new object, calls AddBody and adds the controller.
 */
#include "platform/vehicle/CarAssembly.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"

namespace Platform {

void CarAssembly::AddBody(SceneObject& car, float mass) {
    auto& chassis = car.AddComponent<BoxCollider>();
    chassis.size = {1.8f, 0.6f, 4.2f};
    chassis.center = {0, 0.05f, 0};
    auto& cabin = SceneObject::Create("Cabin", &car);
    // The cabin spans y 0.325 to 0.875 and the chassis ends at 0.35, so the boxes overlap
    // slightly.
    cabin.GetTransform().SetLocalPosition({0, 0.6f, -0.25f});
    cabin.AddComponent<BoxCollider>().size = {1.5f, 0.55f, 2.1f};
    auto& body = car.AddComponent<RigidBody>();
    body.mass = mass;
    body.interpolate = true;
    body.angularDrag = 0.1f;
}

CarController& CarAssembly::Build(const std::string& name, const Vector3& position,
                                  const Quaternion& rotation, const CarTuning& tuning,
                                  SceneObject* parent) {
    SceneObject& car = SceneObject::Create(name, parent);
    car.GetTransform().SetPositionAndRotation(position, rotation);
    // Has to precede the controller, whose ConnectBody looks for a RigidBody and logs an error
    // without one.
    AddBody(car, tuning.mass);
    auto& controller = car.AddComponent<CarController>();
    controller.tuning = tuning;
    return controller;
}

}  // namespace Platform
