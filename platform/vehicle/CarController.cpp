/*
 * Drives a car by running a Bullet raycast vehicle on the object's RigidBody. In each fixed step
 * FixedUpdate chooses the input, makes sure a vehicle exists for the current Bullet body, and sets
 * drive, brakes, steering and air drag; once the world has stepped, AfterStep copies the wheel
 * results into wheels_, which the speed reports and the next step's resistance read. The vehicle
 * is disposable: it is dropped on disable or when the Bullet body is replaced, and EnsureVehicle
 * builds it again. It must leave the Bullet world before it is freed.
 */
#include "platform/vehicle/CarController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/BulletTuning.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleRaycaster.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace Platform {

// The vehicle is built by placement new in memory from btAlignedAlloc, so a plain delete would
// hand it to the wrong allocator. The destructor is run by hand, then the matching free.
void CarController::BulletDelete::operator()(btRaycastVehicle* vehicle) const {
    if (!vehicle)
        return;
    vehicle->~btRaycastVehicle();
    btAlignedFree(vehicle);
}

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

namespace {
constexpr float kMsToKmh = 3.6f;
// About 9.55: a shaft turning at 100 rad/s makes 955 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
// Below this forward speed (m/s) the brake pedal reverses instead of braking.
constexpr float kReverseBelow = 0.5f;
// Engine braking when neither pedal is pressed (N over the whole car).
constexpr float kCoastBrake = 250;
}  // namespace

CarController::CarController() = default;

CarController::~CarController() {
    // After OnDestroy this finds no vehicle, slot or body left and does nothing.
    DisconnectBody();
}

// --- life cycle ----------------------------------------------------------------------------------

void CarController::Awake() {
    ConnectBody();
}

void CarController::OnEnable() {
    ConnectBody();
    if (isPlayer)
        VehicleRegistry::Of(GetSceneObject().GetEngine()).Register(*this);
    if (Simulated()) {
        stepSlot_ =
            PhysicsWorld::Of(GetSceneObject().GetEngine()).AfterStep().Connect([this](float dt) {
                AfterStep(dt);
            });
    }
}

void CarController::OnDisable() {
    DropVehicle();
    Engine& engine = GetSceneObject().GetEngine();
    // The registry and the physics world may be absent at this point, so both are looked up and
    // tested for null.
    if (auto* registry = engine.GetService<VehicleRegistry>())
        registry->Unregister(*this);
    if (stepSlot_) {
        if (auto* world = PhysicsWorld::Find(engine))
            world->AfterStep().Disconnect(stepSlot_);
        // Zero means not connected, so a second OnDisable does not disconnect twice.
        stepSlot_ = 0;
    }
}

void CarController::OnDestroy() {
    DisconnectBody();
}

void CarController::ConnectBody() {
    // Called from Awake, OnEnable and FixedUpdate; this test keeps repeated calls from subscribing
    // twice, and the retries pick up a RigidBody added later.
    if (body_)
        return;
    auto* body = GetComponent<RigidBody>();
    if (!body) {
        Log::Error("[vehicle] " + DebugName() +
                   " needs a RigidBody on its object; it cannot drive");
        return;
    }
    body_ = Ref<RigidBody>(body);
    // The vehicle holds a raw pointer to the Bullet body, so it has to go when that body is
    // replaced. The next FixedUpdate builds a new one.
    replacedSlot_ = body->BulletReplaced().Connect([this] { DropVehicle(); });
}

void CarController::DisconnectBody() {
    DropVehicle();
    if (RigidBody* b = body_.Get(); b && replacedSlot_)
        b->BulletReplaced().Disconnect(replacedSlot_);
    replacedSlot_ = 0;
    body_.Reset();
}

RigidBody* CarController::Body() const {
    return body_.Get();
}

// --- the Bullet vehicle --------------------------------------------------------------------------

void CarController::EnsureVehicle() {
    RigidBody* b = body_.Get();
    if (!b)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(GetSceneObject().GetEngine());
    // Wheel positions, suspension and mass are taken from the tuning when the vehicle is built, so
    // while the chassis stays the same, later changes to them have no effect here. Drive and
    // steering figures are read anew each step.
    if (vehicle_ && b->Bullet() && b->Bullet() == chassis_)
        return;
    DropVehicle();
    // The body takes the tuning's mass and centre of mass (a new centre rebuilds it now).
    if (b->Mass() != tuning.mass)
        b->SetMass(tuning.mass);
    if (b->CenterOfMass() != tuning.centerOfMass)
        b->SetCenterOfMass(tuning.centerOfMass);
    world.Flush();
    // Read after the setters and the flush, since a pointer taken earlier could belong to a body
    // that has been replaced. If there is still none, the next step tries again.
    btRigidBody* chassis = b->Bullet();
    if (!chassis)
        return;
    btRaycastVehicle::btVehicleTuning bt = ToBulletTuning(tuning);
    // The vehicle keeps a raw pointer to the raycaster, so the raycaster is made first and
    // DropVehicle frees it last.
    raycaster_ = std::make_unique<VehicleRaycaster>(world.Bullet(), *chassis);
    void* room = btAlignedAlloc(sizeof(btRaycastVehicle), 16);
    vehicle_.reset(new (room) btRaycastVehicle(bt, chassis, raycaster_.get()));
    // Right is x, up is y, forward is z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    // A body that fell asleep would ignore the engine until something else woke it.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    const Vector3 com = b->CenterOfMass();
    for (int i = 0; i < kMainWheelCount; ++i) {
        // Wheels run front left, front right, rear left, rear right: i = 2 is even and not below
        // 2, so it sits at -halfTrack on the rear axle. Drive, ApplySteering and the WheelPosition
        // index rely on this order.
        bool front = i < 2;
        Vector3 at(i % 2 == 0 ? -tuning.halfTrack : tuning.halfTrack, tuning.connectionHeight,
                   front ? tuning.frontAxle : tuning.rearAxle);
        // Bullet's chassis frame sits at the centre of mass. The axle points left so that the
        // rolling direction is +Z.
        btWheelInfo& w =
            vehicle_->addWheel(ToBt(at - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               tuning.suspensionRestLength, tuning.wheelRadius, bt, front);
        w.m_rollInfluence = tuning.rollInfluence;
    }
    world.Bullet().addAction(vehicle_.get());
    chassis_ = chassis;
}

void CarController::DropVehicle() {
    if (vehicle_) {
        if (auto* world = PhysicsWorld::Find(GetSceneObject().GetEngine())) {
            // The world keeps a raw pointer to its actions and would step a freed vehicle if this
            // came after the reset.
            world->Bullet().removeAction(vehicle_.get());
        }
    }
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

// --- driving -------------------------------------------------------------------------------------

void CarController::SetInput(const DriverInput& input) {
    manualInput_ = input.Clamped();
}

void CarController::ReadInput() {
    // Holding wins over both input sources. The input is then all zero, and Drive applies the full
    // brake by itself.
    if (held_) {
        input_ = DriverInput{};
    } else if (isPlayer && usePlayerInput) {
        input_ = DriverInputProvider::Of(GetSceneObject().GetEngine()).Combined();
    } else {
        input_ = manualInput_;
    }
}

void CarController::FixedUpdate() {
    ReadInput();
    if (!Simulated())
        return;
    if (!body_)
        ConnectBody();
    EnsureVehicle();
    if (!vehicle_)
        return;
    raycaster_->BeginStep();
    float dt = Time::FixedDeltaTime();
    Drive(dt);
    ApplySteering(dt);
    ApplyResistance();
}

// Linear between curve points and flat beyond both ends. With points 1000 rpm at 0.5 and 3000 rpm
// at 1.0 and a maximum of 400, 2000 rpm gives t = 0.5, factor 0.75 and torque 300. The curve must
// not be empty, its rpm must ascend, and both arrays need the same length.
float CarController::TorqueAt(float rpm) const {
    const auto& x = tuning.curveRpm;
    const auto& y = tuning.curveFactor;
    if (rpm <= x.front())
        return tuning.maxTorque * y.front();
    for (size_t i = 1; i < x.size(); ++i) {
        if (rpm <= x[i]) {
            // Here rpm lies above x[i - 1] and at most at x[i], so the divisor is positive even
            // when two points share an rpm.
            float t = (rpm - x[i - 1]) / (x[i] - x[i - 1]);
            return tuning.maxTorque * Math::Lerp(y[i - 1], y[i], t);
        }
    }
    return tuning.maxTorque * y.back();
}

void CarController::UpdateGear(float forwardSpeed) {
    if (gear_ < 0)
        return;
    const int top = int(tuning.gearRatios.size());
    auto rpmIn = [&](int gear) {
        float omega = std::abs(forwardSpeed) / tuning.wheelRadius;
        return omega * tuning.gearRatios[size_t(gear - 1)] * tuning.finalDrive * kRadPerSecToRpm;
    };
    // One call may shift several gears. The two limits need a gap: going from ratio 3 to ratio 2
    // at 6000 rpm lands at 4000, and a shiftDownRpm above that would undo the shift in the loop
    // below.
    while (gear_ < top && rpmIn(gear_) > tuning.shiftUpRpm)
        ++gear_;
    while (gear_ > 1 && rpmIn(gear_) < tuning.shiftDownRpm)
        --gear_;
}

// Returns a force that is not negative for positive tuning figures; the caller gives it its
// direction. It also updates rpm_, even when the redline cuts the force to zero.
float CarController::EngineForce(float forwardSpeed) {
    float ratio = gear_ > 0 ? tuning.gearRatios[size_t(gear_ - 1)] : tuning.reverseRatio;
    float omega = std::abs(forwardSpeed) / tuning.wheelRadius;
    rpm_ = std::max(tuning.idleRpm, omega * ratio * tuning.finalDrive * kRadPerSecToRpm);
    if (rpm_ >= tuning.redlineRpm)
        return 0;
    // In first gear and reverse the torque is read at launchRpm or above, so the car pulls away
    // from rest; the reported rpm_ is left alone.
    float torqueRpm = gear_ <= 1 ? std::max(rpm_, tuning.launchRpm) : rpm_;
    float force =
        TorqueAt(torqueRpm) * ratio * tuning.finalDrive * tuning.efficiency / tuning.wheelRadius;
    float speedKmh = std::abs(forwardSpeed) * kMsToKmh;
    float top = gear_ < 0 ? tuning.reverseTopSpeedKmh
                          : Math::Lerp(tuning.topSpeedKmh, tuning.boostTopSpeedKmh, input_.boost);
    // Boost adds force in forward gears alone.
    if (gear_ > 0)
        force *= Math::Lerp(1.0f, tuning.boostForceFactor, input_.boost);
    // A soft governor over the last 3 km/h.
    return force * std::clamp((top - speedKmh) / 3.0f, 0.0f, 1.0f);
}

void CarController::Drive(float dt) {
    RigidBody& b = *body_;
    const Vector3 forward = b.Rotation() * Math::Forward;
    const float forwardSpeed = glm::dot(b.Velocity(), forward);
    float drive = 0;
    float brake = 0;
    // The order of the branches decides: the brake pedal beats the throttle when both are pressed,
    // and a pedal against the rolling direction brakes first. At 5 m/s forward the brake pedal
    // brakes; at 0.5 m/s or less it selects reverse.
    if (held_) {
        brake = tuning.brakeForce;
    } else if (input_.brake > 0 && forwardSpeed > kReverseBelow) {
        brake = input_.brake * tuning.brakeForce;
    } else if (input_.brake > 0) {
        gear_ = -1;
        drive = -input_.brake * EngineForce(forwardSpeed);
    } else if (input_.throttle > 0 && forwardSpeed < -kReverseBelow) {
        brake = input_.throttle * tuning.brakeForce;
    } else if (input_.throttle > 0) {
        if (gear_ < 0)
            gear_ = 1;
        UpdateGear(forwardSpeed);
        drive = input_.throttle * EngineForce(forwardSpeed);
    } else {
        if (gear_ > 0)
            UpdateGear(forwardSpeed);
        EngineForce(forwardSpeed);  // keeps the engine speed current
        brake = kCoastBrake;
    }
    // The comparison is strict, so coasting, which brakes with exactly kCoastBrake, does not count
    // as braking.
    braking_ = brake > kCoastBrake || input_.handbrake > 0;
    const float rearSlip =
        Math::Lerp(tuning.frictionSlip, tuning.handbrakeRearFrictionSlip, input_.handbrake);
    for (int i = 0; i < kMainWheelCount; ++i) {
        bool front = i < 2;
        // Each axle's share is split over its two wheels: a drive of 4000 with a front share of
        // 0.4 gives 800 to each front wheel and 1200 to each rear wheel.
        float share = front ? tuning.frontDriveShare : 1.0f - tuning.frontDriveShare;
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        float wheelBrake = brake / 4.0f;
        float wheelDrive = drive * share / 2.0f;
        if (!front && input_.handbrake > 0) {
            wheelBrake += input_.handbrake * tuning.handbrakeForce / 2.0f;
            wheelDrive = 0;  // the handbrake locks the rear axle
        }
        w.m_frictionSlip = front ? tuning.frictionSlip : rearSlip;
        vehicle_->applyEngineForce(wheelDrive, i);
        // Bullet takes the engine force as a force but the brake as the largest impulse of a step,
        // hence the dt: 2000 N over 0.02 s is 40.
        vehicle_->setBrake(wheelBrake * dt, i);
    }
}

void CarController::ApplySteering(float dt) {
    float speed = SpeedKmh();
    // The steering limit narrows linearly with speed: with 30 degrees at rest and 10 at a top
    // speed of 200 km/h, it is 20 at 100 km/h. The floor of 1 keeps a zero top speed from dividing
    // by zero.
    float limit = Math::Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                             Math::Clamp01(speed / std::max(tuning.topSpeedKmh, 1.0f)));
    float target = input_.steer * limit;
    // steerSpeed counts full locks per second: 3 with a lock of 30 degrees turns the wheels by 90
    // degrees a second. The angle is kept in degrees and converted for Bullet below.
    steerAngle_ =
        Math::MoveTowards(steerAngle_, target, tuning.steerSpeed * tuning.maxSteerAngle * dt);
    for (int i = 0; i < 2; ++i)
        vehicle_->setSteeringValue(steerAngle_ * Math::Deg2Rad, i);
}

void CarController::ApplyResistance() {
    RigidBody& b = *body_;
    Vector3 v = b.Velocity();
    float speed = glm::length(v);
    // Also keeps the division by speed below away from zero.
    if (speed < 0.01f)
        return;
    Vector3 resist = -tuning.dragCoefficient * speed * v;
    // The contacts are those of the previous step, as AfterStep has not run yet for this one.
    int grounded = 0;
    for (auto& w : wheels_)
        grounded += w.grounded;
    if (grounded > 0)
        resist -= tuning.rollingResistance * std::min(speed, 1.0f) * (v / speed);
    b.AddForce(resist);
}

void CarController::AfterStep(float) {
    if (!vehicle_ || !body_)
        return;
    for (int i = 0; i < kMainWheelCount; ++i) {
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        WheelState& s = wheels_[size_t(i)];
        s.grounded = w.m_raycastInfo.m_isInContact;
        s.ground = s.grounded ? Ref<Collider>(PhysicsWorld::ColliderOf(raycaster_->Hit(i),
                                                                       raycaster_->HitChild(i)))
                              : Ref<Collider>();
        s.contactPoint = ToGlm(w.m_raycastInfo.m_contactPointWS);
        // False asks for the pose of the physics body itself, not the interpolated one, so the
        // wheels match the step just finished.
        vehicle_->updateWheelTransform(i, false);
        const btTransform& t = w.m_worldTransform;
        s.position = ToGlm(t.getOrigin());
        s.rotation = glm::normalize(ToGlm(t.getRotation()));
        s.steerAngle = w.m_steering * Math::Rad2Deg;
        s.skid = w.m_skidInfo;
        if (SceneObject* visual = wheelVisuals[size_t(i)].Get()) {
            visual->GetTransform().SetPositionAndRotation(s.position, s.rotation);
        }
    }
    // Drifting: the travel direction leaves the heading by more than the slip angle at speed.
    RigidBody& b = *body_;
    // Turns the velocity into the car's frame. The absolute values keep the slip between 0 and 90
    // degrees and treat reversing like driving forward: 3 m/s sideways at 10 m/s ahead is about
    // 16.7 degrees.
    Vector3 local = glm::inverse(b.Rotation()) * b.Velocity();
    float slip = std::atan2(std::abs(local.x), std::abs(local.z)) * Math::Rad2Deg;
    bool anyGrounded =
        std::any_of(wheels_.begin(), wheels_.end(), [](auto& w) { return w.grounded; });
    drifting_ =
        anyGrounded && SpeedKmh() >= tuning.driftMinSpeedKmh && slip > tuning.driftSlipAngle;
}

// --- reports -------------------------------------------------------------------------------------

float CarController::SpeedKmh() const {
    RigidBody* b = body_.Get();
    if (!b)
        return 0.0f;
    Vector3 v = b->Velocity();
    // On its wheels, the velocity along the car's up axis is the suspension working (a car at
    // rest carries one step of gravity there, 0.7 km/h, that its springs take back the next
    // step), not travel; in the air all of it is.
    if (std::count_if(wheels_.begin(), wheels_.end(), [](auto& w) { return w.grounded; }) >= 2) {
        const Vector3 up = b->Rotation() * Math::Up;
        v -= glm::dot(v, up) * up;
    }
    return glm::length(v) * kMsToKmh;
}

float CarController::ForwardSpeedKmh() const {
    RigidBody* b = body_.Get();
    // Signed, unlike SpeedKmh: negative while rolling backwards.
    return b ? glm::dot(b->Velocity(), b->Rotation() * Math::Forward) * kMsToKmh : 0.0f;
}

bool CarController::WheelGrounded(WheelPosition wheel) const {
    return Wheel(wheel).grounded;
}

const WheelState& CarController::Wheel(WheelPosition wheel) const {
    // The enum value is the index, so WheelPosition must follow the order in which EnsureVehicle
    // adds the wheels.
    return wheels_[size_t(wheel)];
}

bool CarController::IsDrifting() const {
    return drifting_;
}

void CarController::SetLowBeam(bool on) {
    // The state is kept even when no light object is assigned.
    lowBeamOn_ = on;
    if (SceneObject* o = lowBeam.Get())
        o->SetActive(on);
}

void CarController::Stop() {
    if (RigidBody* b = body_.Get()) {
        b->SetVelocity(Vector3(0));
        b->SetAngularVelocity(Vector3(0));
    }
}

void CarController::Teleport(const Vector3& position, const Quaternion& rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    Stop();
    if (vehicle_)
        vehicle_->resetSuspension();
}

}  // namespace Platform
