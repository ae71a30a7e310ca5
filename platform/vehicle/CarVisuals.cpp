/*
 * Each physics step turns the car's velocity change into a lean of the body, and its braking state
 * into lights. Acceleration is measured in the car's frame, smoothed, scaled into target angles
 * and chased by a damped spring whose state carries over between steps. Awake must have captured
 * the body's rest rotation, because the lean is applied on top of it.
 */
#include "platform/vehicle/CarVisuals.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/vehicle/CarController.h"

namespace Platform {

namespace {
constexpr float kG = 9.81f;
// How much of each step's measured acceleration the smoothed value takes: Bullet's contact
// forces are jumpy from step to step.
constexpr float kAccelBlend = 0.2f;
}  // namespace

void CarVisuals::Awake() {
    // The rest pose is read once, here; a body assigned later leaves haveRest_ false and is never
    // rotated.
    if (auto* car = GetComponent<CarController>())
        car_ = Ref<CarController>(car);
    if (SceneObject* b = body.Get()) {
        rest_ = b->GetTransform().LocalRotation();
        haveRest_ = true;
    }
    ShowBrakeLights(false);
}

void CarVisuals::OnDisable() {
    // After a pause the stored velocity is stale, and differencing against it over one step would
    // give a false jolt.
    haveVelocity_ = false;
}

void CarVisuals::FixedUpdate() {
    CarController* car = car_.Get();
    if (!car) {
        if (!reported_)
            Log::Error("[vehicle] " + DebugName() + " needs a CarController on its object");
        reported_ = true;
        return;
    }
    ShowBrakeLights(car->Braking());
    Lean(Time::FixedDeltaTime());
}

void CarVisuals::Lean(float dt) {
    CarController& car = *car_.Get();
    RigidBody* rb = car.Body();
    if (!rb || dt <= 0)
        return;
    const Vector3 v = rb->Velocity();
    bool grounded = false;
    for (int w = 0; w < kMainWheelCount; ++w)
        grounded = grounded || car.WheelGrounded(WheelPosition(w));
    // Stays zero with all wheels off the ground, so the body eases back to rest in the air.
    Vector2 measured(0.0f);
    if (haveVelocity_ && grounded) {
        const Vector3 local = glm::inverse(rb->Rotation()) * ((v - lastVelocity_) / dt);
        measured = Vector2(local.x, local.z);
    }
    // Stored even in the air, so the first step after landing differences over one step and not
    // over the whole jump.
    lastVelocity_ = v;
    haveVelocity_ = true;
    accel_ += (measured - accel_) * kAccelBlend;

    // Outward in a turn: pulled towards +x, the right side rises. Braking dips the nose.
    const float rollTarget = std::clamp(accel_.x / kG * rollPerG, -maxRoll, maxRoll);
    // Braking at 1 g gives accel_.y = -9.81, so the target is +3.5 degrees, nose down, within the
    // limit of 4.
    const float pitchTarget = std::clamp(-accel_.y / kG * pitchPerG, -maxPitch, maxPitch);
    const float w = stiffness, c = 2.0f * damping * stiffness;
    rollRate_ += (w * w * (rollTarget - roll_) - c * rollRate_) * dt;
    pitchRate_ += (w * w * (pitchTarget - pitch_) - c * pitchRate_) * dt;
    roll_ = std::clamp(roll_ + rollRate_ * dt, -maxRoll, maxRoll);
    pitch_ = std::clamp(pitch_ + pitchRate_ * dt, -maxPitch, maxPitch);
    if (SceneObject* b = body.Get(); b && haveRest_)
        b->GetTransform().SetLocalRotation(rest_ * Math::FromEuler(Vector3(pitch_, 0.0f, roll_)));
}

void CarVisuals::ShowBrakeLights(bool on) {
    SceneObject* lights = brakeLights.Get();
    // The initial -1 matches neither state, so the first call gets through; later calls act only
    // on a change.
    if (!lights || lightsShown_ == int(on))
        return;
    lights->SetActive(on);
    lightsShown_ = int(on);
}

void CarVisuals::Reflect(TypeBuilder<CarVisuals>& t) {
    t.Field("body", &CarVisuals::body)
        .Field("brakeLights", &CarVisuals::brakeLights)
        .Field("rollPerG", &CarVisuals::rollPerG)
        .Field("pitchPerG", &CarVisuals::pitchPerG)
        .Field("maxRoll", &CarVisuals::maxRoll)
        .Field("maxPitch", &CarVisuals::maxPitch)
        .Field("stiffness", &CarVisuals::stiffness)
        .Field("damping", &CarVisuals::damping);
}

}  // namespace Platform
