/*
 * Looks up the active player vehicle afresh on each call and acts on its transform, body or
 * pedals. Get and Body log what is missing, and the methods built on them return false in that
 * case, so a caller can skip the steps that depend on the car. The pedal methods take one of two
 * paths: the shared DriverInputProvider for a car that reads the player's input, the car's own
 * input otherwise.
 */
#include "game/flow/PlayerCar.h"

#include "game/flow/Missing.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace Game {

namespace {

constexpr std::string_view kVehicle = "the active player vehicle";

// Both flags are needed: a player's car with usePlayerInput off takes its pedals through SetInput.
bool ReadsPlayerInput(const Platform::CarController& car) {
    return car.isPlayer && car.usePlayerInput;
}

}  // namespace

Platform::CarController* PlayerCar::Find() {
    Platform::Engine* engine = Platform::Engine::Current();
    return engine ? Platform::VehicleRegistry::Of(*engine).ActivePlayerVehicle() : nullptr;
}

Platform::CarController* PlayerCar::Get(std::string_view operation) {
    Platform::CarController* car = Find();
    if (!car)
        LogMissing(operation, kVehicle);
    return car;
}

Platform::RigidBody* PlayerCar::Body(std::string_view operation) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return nullptr;
    Platform::RigidBody* body = car->Body();
    if (!body)
        LogMissing(operation, "the rigid body of the active player vehicle");
    return body;
}

bool PlayerCar::Stop(std::string_view operation, bool angularToo) {
    Platform::RigidBody* body = Body(operation);
    if (!body)
        return false;
    body->SetVelocity({0, 0, 0});
    if (angularToo)
        body->SetAngularVelocity({0, 0, 0});
    return true;
}

bool PlayerCar::Place(std::string_view operation, const Platform::Vector3& position,
                      const Platform::Quaternion& rotation) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    // The velocity is not touched, so a moving car would carry its speed to the new pose; the
    // level flow calls Stop first.
    car->GetTransform().SetPositionAndRotation(position, rotation);
    return true;
}

bool PlayerCar::PlaceLocal(std::string_view operation, const Platform::Vector3& position,
                           const Platform::Quaternion& rotation) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    Platform::Transform& transform = car->GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    return true;
}

bool PlayerCar::Turn(std::string_view operation, const Platform::Quaternion& rotation) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    car->GetTransform().SetRotation(rotation);
    return true;
}

bool PlayerCar::SetKinematic(std::string_view operation, bool kinematic) {
    Platform::RigidBody* body = Body(operation);
    if (!body)
        return false;
    body->SetKinematic(kinematic);
    return true;
}

bool PlayerCar::SetHandbrake(std::string_view operation, float value) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    if (ReadsPlayerInput(*car)) {
        auto& inputs = Platform::DriverInputProvider::Of(car->GetSceneObject().GetEngine());
        if (value > 0) {
            Platform::DriverInput hold;
            hold.handbrake = value;
            inputs.Set(kInputSource, hold);
        } else {
            inputs.Release(kInputSource);
        }
    } else {
        // Starts from the car's present input so that changing the handbrake keeps its other
        // values.
        Platform::DriverInput input = car->Input();
        input.handbrake = value;
        car->SetInput(input);
    }
    return true;
}

bool PlayerCar::CutThrottleAndBoost(std::string_view operation) {
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    if (ReadsPlayerInput(*car)) {
        auto& inputs = Platform::DriverInputProvider::Of(car->GetSceneObject().GetEngine());
        // Read before ReleaseAll, which drops the game's source along with the others. Example:
        // with handbrake 1 under "Game" and a throttle held by a device, both are released and
        // only the handbrake is set again. If the game held nothing, its source is not set anew.
        const Platform::DriverInput own = inputs.SourceInput(kInputSource);
        inputs.ReleaseAll();
        if (own != Platform::DriverInput{})
            inputs.Set(kInputSource, own);
    } else {
        Platform::DriverInput input = car->Input();
        // Only these two pedals change on this path, whereas the provider path lets go of
        // everything the player's sources hold.
        input.throttle = 0;
        input.boost = 0;
        car->SetInput(input);
    }
    return true;
}

bool PlayerCar::AimCamera(std::string_view operation, Platform::FollowCamera& camera) {
    // Done before the lookup, so the camera is turned on even when no vehicle is found; its target
    // is then left as it was.
    camera.SetEnabled(true);
    Platform::CarController* car = Get(operation);
    if (!car)
        return false;
    camera.SetTarget(&car->GetSceneObject());
    return true;
}

}  // namespace Game
