/*
 * Binds C++ members of the vehicle classes to string names, so that the type registry can handle a
 * car as named data. The tuning record is described by a free function handed over at
 * registration, while the controller and the camera describe themselves in their own Reflect. Most
 * entries point straight at a member; the wheel visuals instead pass through a getter and setter
 * pair that converts between the car's fixed slots and a list. RegisterVehicleTypes brings these
 * together, and its order matters because the controller has a field of the record's type.
 */
#include "platform/vehicle/VehicleTypes.h"

#include <algorithm>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarTuning.h"
#include "platform/vehicle/CarVisuals.h"
#include "platform/vehicle/FollowCamera.h"

namespace Platform {

namespace {

// The tuning as a record: every single number a car file may give. The torque curve and the
// gear ratios keep their defaults; maxTorque, finalDrive and the speed ceilings set a car's
// character well enough.
void ReflectTuning(TypeBuilder<CarTuning>& t) {
    using C = CarTuning;
    // Each string is the key for its member, so changing one orphans the values stored under the
    // old key, while a C++ member can be renamed freely as long as its string stays.
    t.Field("mass", &C::mass)
        .Field("centerOfMass", &C::centerOfMass)
        .Field("maxTorque", &C::maxTorque)
        .Field("idleRpm", &C::idleRpm)
        .Field("launchRpm", &C::launchRpm)
        .Field("redlineRpm", &C::redlineRpm)
        .Field("finalDrive", &C::finalDrive)
        .Field("reverseRatio", &C::reverseRatio)
        .Field("shiftUpRpm", &C::shiftUpRpm)
        .Field("shiftDownRpm", &C::shiftDownRpm)
        .Field("efficiency", &C::efficiency)
        .Field("frontDriveShare", &C::frontDriveShare)
        .Field("topSpeedKmh", &C::topSpeedKmh)
        .Field("reverseTopSpeedKmh", &C::reverseTopSpeedKmh)
        .Field("boostForceFactor", &C::boostForceFactor)
        .Field("boostTopSpeedKmh", &C::boostTopSpeedKmh)
        .Field("dragCoefficient", &C::dragCoefficient)
        .Field("rollingResistance", &C::rollingResistance)
        .Field("brakeForce", &C::brakeForce)
        .Field("handbrakeForce", &C::handbrakeForce)
        .Field("maxSteerAngle", &C::maxSteerAngle)
        .Field("highSpeedSteerAngle", &C::highSpeedSteerAngle)
        .Field("steerSpeed", &C::steerSpeed)
        .Field("wheelRadius", &C::wheelRadius)
        .Field("halfTrack", &C::halfTrack)
        .Field("frontAxle", &C::frontAxle)
        .Field("rearAxle", &C::rearAxle)
        .Field("connectionHeight", &C::connectionHeight)
        .Field("suspensionRestLength", &C::suspensionRestLength)
        .Field("suspensionStiffness", &C::suspensionStiffness)
        .Field("dampingCompression", &C::dampingCompression)
        .Field("dampingRelaxation", &C::dampingRelaxation)
        .Field("maxSuspensionTravelCm", &C::maxSuspensionTravelCm)
        .Field("maxSuspensionForce", &C::maxSuspensionForce)
        .Field("frictionSlip", &C::frictionSlip)
        .Field("handbrakeRearFrictionSlip", &C::handbrakeRearFrictionSlip)
        .Field("rollInfluence", &C::rollInfluence)
        .Field("driftSlipAngle", &C::driftSlipAngle)
        .Field("driftMinSpeedKmh", &C::driftMinSpeedKmh);
}

// The wheel visuals as a list in files, front left, front right, rear left, rear right. A list
// of any other length is cut or padded with empty references.
std::vector<Ref<SceneObject>> WheelVisuals(const CarController& car) {
    // Copies every slot, empty ones included, so that an entry's place in the list still tells
    // which wheel it belongs to.
    return {car.wheelVisuals.begin(), car.wheelVisuals.end()};
}

// Setter half of the "wheelVisuals" property; it replaces all slots and does not merge with what
// was there.
void SetWheelVisuals(CarController& car, const std::vector<Ref<SceneObject>>& visuals) {
    // The loop runs over the car's slots and not over the input, so it can't write past them. With
    // four slots, a list of two fills 0 and 1 and clears 2 and 3; a list of six loses its last two
    // entries.
    for (size_t i = 0; i < car.wheelVisuals.size(); ++i)
        car.wheelVisuals[i] = i < visuals.size() ? visuals[i] : Ref<SceneObject>();
}

}  // namespace

// Only what is listed here can be reached by name; a new member stays out of files until it gets a
// line of its own.
void CarController::Reflect(TypeBuilder<CarController>& t) {
    // "wheelVisuals" is a Property because its stored form differs from the list form; the other
    // values need no conversion and are plain Fields.
    t.Field("tuning", &CarController::tuning)
        .Field("isPlayer", &CarController::isPlayer)
        .Field("usePlayerInput", &CarController::usePlayerInput)
        .Field("lowBeam", &CarController::lowBeam)
        .Property("wheelVisuals", &WheelVisuals, &SetWheelVisuals)
        .Method("Stop", &CarController::Stop)
        .Method("SetLowBeam", &CarController::SetLowBeam)
        .Method("SetHeld", &CarController::SetHeld);
}

// Besides its settings the camera offers Snap, a call rather than a value, which is why it is
// bound with Method.
void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
    t.Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("lookHeight", &FollowCamera::lookHeight)
        .Field("followSharpness", &FollowCamera::followSharpness)
        .Field("turnSharpness", &FollowCamera::turnSharpness)
        .Field("snapDistance", &FollowCamera::snapDistance)
        .Method("Snap", &FollowCamera::Snap);
}

void RegisterVehicleTypes() {
    // The record before the component that holds it.
    TypeRegistry::Instance().Register<CarTuning>("CarTuning", ReflectTuning);
    RegisterType<CarController>("CarController");
    RegisterType<CarVisuals>("CarVisuals");
    RegisterType<FollowCamera>("FollowCamera");
}

}  // namespace Platform
