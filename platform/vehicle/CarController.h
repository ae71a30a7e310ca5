// CarController: a car on Bullet's raycast vehicle. It sits on an object with a RigidBody (and
// the car's solid colliders) and drives that body: an engine with a torque curve and an
// automatic gearbox, speed-sensitive steering, brakes (held at a standstill they reverse), a
// rear handbrake, a boost, four suspension rays for the main wheels, and low-beam headlights.
//
// Inputs: the player's car (`isPlayer`) reads the DriverInputProvider every physics step;
// other cars, and a player car with `usePlayerInput` off, take SetInput. A player car
// registers with the VehicleRegistry when it becomes active and leaves when it stops.
// Speed is the magnitude in km/h. The drifting flag is set while the car slides sideways by
// more than the tuning's angle at speed. A missing RigidBody is logged and the car does
// nothing.
//
// Subclasses (the rule-test double) may replace what the car reports; every report below is
// virtual.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/vehicle/CarTuning.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/Wheel.h"

class btRaycastVehicle;

namespace Platform {

template <class T>
class TypeBuilder;

class RigidBody;
class SceneObject;
class VehicleRaycaster;

class CarController : public Component {
public:
    CarController();
    ~CarController() override;

    // Editor fields.
    CarTuning tuning;
    bool isPlayer = true;        // registers as the active player vehicle
    bool usePlayerInput = true;  // a player car drives from the DriverInputProvider
    Ref<SceneObject> lowBeam;    // shown while the low beam is on
    std::array<Ref<SceneObject>, kMainWheelCount> wheelVisuals;  // posed after every step

    // Inputs for cars that do not read the player's input (clamped into range).
    void SetInput(const DriverInput& input);
    // The input in use at the last step.
    const DriverInput& Input() const { return input_; }
    float Throttle() const { return input_.throttle; }
    float Brake() const { return input_.brake; }
    float Steer() const { return input_.steer; }
    float Boost() const { return input_.boost; }
    float Handbrake() const { return input_.handbrake; }
    // Held: the car ignores its inputs and brakes fully, never reversing (countdowns, cut-scenes).
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }

    // Speed in km/h (magnitude).
    virtual float SpeedKmh() const;
    // Speed along the car's forward axis, km/h (negative when reversing).
    virtual float ForwardSpeedKmh() const;
    virtual bool WheelGrounded(WheelPosition wheel) const;
    virtual const WheelState& Wheel(WheelPosition wheel) const;
    virtual bool IsDrifting() const;
    // The car's body (null if its object has none).
    virtual RigidBody* Body() const;

    int Gear() const { return gear_; }  // 1..5, -1 in reverse
    // The brakes were applied at the last step: the pedal (or the throttle while rolling
    // back), the handbrake, or the hold.
    bool Braking() const { return braking_; }
    float EngineRpm() const { return rpm_; }
    bool LowBeamOn() const { return lowBeamOn_; }
    void SetLowBeam(bool on);

    // Stops dead: velocities zeroed, the wheels' state kept.
    void Stop();
    // Moves the car (world pose), stopped, wheels settled on the next step.
    void Teleport(const Vector3& position, const Quaternion& rotation);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<CarController>& t);

protected:
    // Whether the Bullet vehicle runs (the test double turns it off).
    virtual bool Simulated() const { return true; }

private:
    void EnsureVehicle();
    void DropVehicle();
    void ReadInput();
    void Drive(float dt);
    void ApplySteering(float dt);
    void ApplyResistance();
    void AfterStep(float dt);
    float EngineForce(float forwardSpeed);
    float TorqueAt(float rpm) const;
    void UpdateGear(float forwardSpeed);
    void ConnectBody();
    void DisconnectBody();

    Ref<RigidBody> body_;
    std::unique_ptr<VehicleRaycaster> raycaster_;
    // Made in Bullet's own memory (a block pool), so putting a car on show takes no heap.
    struct BulletDelete {
        void operator()(btRaycastVehicle* vehicle) const;
    };
    std::unique_ptr<btRaycastVehicle, BulletDelete> vehicle_;
    void* chassis_ = nullptr;  // the Bullet body the vehicle was built on
    uint64_t replacedSlot_ = 0;
    uint64_t stepSlot_ = 0;
    DriverInput input_;
    DriverInput manualInput_;
    bool held_ = false;
    bool lowBeamOn_ = false;
    bool drifting_ = false;
    bool braking_ = false;
    int gear_ = 1;
    float rpm_ = 0;
    float steerAngle_ = 0;  // degrees, current wheel angle
    std::array<WheelState, kMainWheelCount> wheels_{};
};

}  // namespace Platform
