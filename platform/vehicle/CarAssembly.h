// CarAssembly: puts a complete arcade car together on a new object: a RigidBody (drawn
// interpolated), a chassis box and a cabin box, and a CarController with the given tuning.
// Scenes and prefabs describe their cars as data; this is the same car for code that needs
// one (tests, benchmarks, tools). The car's origin rides about 0.75 m above the road.
#pragma once

#include <string>

#include "platform/core/MathUtil.h"
#include "platform/vehicle/CarTuning.h"

namespace Platform {

class CarController;
class SceneObject;

class CarAssembly {
public:
    // Height of the car's origin above flat ground when it rests on its wheels (metres).
    static constexpr float kRideHeight = 0.74f;

    static CarController& Build(const std::string& name, const Vector3& position,
                                const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                const CarTuning& tuning = {}, SceneObject* parent = nullptr);
    // Adds the body and colliders of the standard car to `car` (no controller).
    static void AddBody(SceneObject& car, float mass);
};

}  // namespace Platform
