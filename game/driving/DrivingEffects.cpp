/*
 * Drives the particles, camera and speed lines that go with the active player vehicle. LateUpdate
 * works out one slide figure for both rear tyres, then runs the landing, nitro and lens steps;
 * Landing comes before Lens because it starts the shake that Lens plays out. Start stores the
 * camera and its normal field of view, to which Lens eases back and which OnDisable restores.
 * Slide and Grounded change no state, so DrivingAudio can call them too.
 */
#include "game/driving/DrivingEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using Platform::CarController;
using Platform::ParticleSystem;
using Platform::Vector3;
using Platform::WheelPosition;

namespace {

// Eases `value` towards `target` at `rate` per second.
float Towards(float value, float target, float rate, float dt) {
    // The min and max stop the value at the target instead of overshooting it. From 0 towards 1 at
    // rate 4, a step of 0.1 s gives 0.4.
    const float step = rate * dt;
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

void DrivingEffects::Start() {
    camera_ = Platform::Camera::Main();
    if (camera_)
        baseFieldOfView_ = camera_->fieldOfView;
    // A first play takes each system's room for particles; taken now, a first drift takes none.
    for (ParticleSystem* p : {smokeLeft.Get(), smokeRight.Get(), skidLeft.Get(), skidRight.Get(),
                              dust.Get(), flame.Get()}) {
        if (p) {
            p->Play();
            p->Stop();
            // Removes anything the warm-up play emitted, so nothing shows at the start.
            p->Clear();
        }
    }
}

void DrivingEffects::OnDisable() {
    if (camera_)
        camera_->fieldOfView = baseFieldOfView_;
    // Drops a shake in progress, so it does not resume when the component is enabled again.
    shake_ = 0.0f;
    StopAll();
}

void DrivingEffects::Emit(ParticleSystem* p, bool on, float rate) {
    if (!p)
        return;
    p->emissionRate = rate;
    // Play and Stop are called only on a change of state, so a running system is not restarted
    // each frame.
    if (on && !p->IsEmitting())
        p->Play();
    else if (!on && p->IsEmitting())
        p->Stop();
}

void DrivingEffects::StopAll() {
    // Dust is absent because Landing plays it directly, not through Emit.
    for (ParticleSystem* p :
         {smokeLeft.Get(), smokeRight.Get(), skidLeft.Get(), skidRight.Get(), flame.Get()})
        Emit(p, false, 0.0f);
}

float DrivingEffects::Slide(const CarController& car) const {
    const Platform::RigidBody* body = car.Body();
    if (!body)
        return 0.0f;
    const Vector3 v = body->Velocity();
    const float sideways = std::abs(glm::dot(v, car.GetTransform().Right()));
    const float kmh = std::abs(car.SpeedKmh());
    // Zero up to slideSpeed and full at twice that: with slideSpeed 3, a sideways speed of 4.5
    // gives 0.5. It is also the divisor, so it must be above zero.
    float slide = std::clamp((sideways - slideSpeed) / slideSpeed, 0.0f, 1.0f);
    // A drift or hard braking sets a minimum and never lowers a stronger slide.
    if (car.IsDrifting())
        slide = std::max(slide, 0.6f);
    if (kmh > hardBrakeKmh && (car.Brake() > 0.6f || car.Handbrake() > 0.5f))
        slide = std::max(slide, 0.7f);
    return slide;
}

void DrivingEffects::LateUpdate() {
    const float realDt = Platform::Time::UnscaledDeltaTime();
    CarController* car =
        Platform::VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    if (!car || !car->GetSceneObject().ActiveInHierarchy()) {
        StopAll();
        // Lens still runs without a car, so the speed lines and field of view ease back to normal.
        Lens(nullptr, realDt);
        return;
    }
    Tyres(*car, Slide(*car));
    Landing(*car);
    Nitro(*car);
    Lens(car, realDt);
}

void DrivingEffects::Tyres(const CarController& car, float slide) {
    struct Side {
        WheelPosition wheel;
        ParticleSystem* smoke;
        ParticleSystem* skid;
    };
    for (const Side s : {Side{WheelPosition::RearLeft, smokeLeft.Get(), skidLeft.Get()},
                         Side{WheelPosition::RearRight, smokeRight.Get(), skidRight.Get()}}) {
        const Platform::WheelState& w = car.Wheel(s.wheel);
        // Each side is judged by its own wheel, so a lifted tyre stops smoking while the other
        // goes on.
        const bool on = w.grounded && slide > 0.0f;
        if (on) {
            if (s.smoke)
                s.smoke->GetTransform().SetPosition(w.contactPoint + Vector3(0, 0.25f, 0));
            if (s.skid)
                s.skid->GetTransform().SetPosition(w.contactPoint + Vector3(0, 0.04f, 0));
        }
        // Smoke thickens with the slide, while the skid rate is fixed as long as the tyre slides.
        Emit(s.smoke, on, smokeRate * slide);
        Emit(s.skid, on, 45.0f);
    }
}

bool DrivingEffects::Grounded(const CarController& car) {
    // One main wheel on the ground is enough, so a car on two wheels does not count as jumping.
    for (int i = 0; i < Platform::kMainWheelCount; ++i) {
        if (car.WheelGrounded(WheelPosition(i)))
            return true;
    }
    return false;
}

void DrivingEffects::Landing(const CarController& car) {
    const bool grounded = Grounded(car);
    const Platform::RigidBody* body = car.Body();
    const float down = body ? -body->Velocity().y : 0.0f;
    if (!grounded) {
        airborne_ += Platform::Time::DeltaTime();
        fallSpeed_ = std::max(fallSpeed_, down);
        // Returns before the reset below, so air time and peak fall speed build up until
        // touchdown.
        return;
    }
    // Air time is zeroed on every grounded frame, so this passes once per landing, and hops of a
    // quarter second or less are ignored.
    if (airborne_ > 0.25f) {
        if (fallSpeed_ > landingSpeed && dust) {
            dust->GetTransform().SetPosition(car.GetTransform().Position() + Vector3(0, 0.2f, 0));
            dust->Play();
        }
        // Tested apart from the dust, so the shake works even when no dust system is set.
        if (fallSpeed_ > hardLandingSpeed)
            shake_ = shakeSeconds;
    }
    airborne_ = 0.0f;
    fallSpeed_ = 0.0f;
}

void DrivingEffects::Nitro(const CarController& car) {
    ParticleSystem* p = flame.Get();
    if (!p)
        return;
    const bool on = car.Boost() > 0.5f && !car.Held();
    if (on) {
        const Platform::Transform& t = car.GetTransform();
        // Placed 2.3 behind and 0.45 above the car's origin along its own axes, and turned half
        // round so that it faces backwards.
        p->GetTransform().SetPositionAndRotation(
            t.Position() - t.Forward() * 2.3f + t.Up() * 0.45f,
            t.Rotation() * Platform::Math::FromEuler(Vector3(0, 180, 0)));
    }
    Emit(p, on, 90.0f);
}

void DrivingEffects::Lens(const CarController* car, float realDt) {
    if (Platform::CanvasGroup* lines = speedLines.Get()) {
        const float scale = Platform::Time::TimeScale();
        // A scale of 0 is a pause, not slow motion, so it shows no lines.
        const bool slow = car && scale > 0.0f && scale < 0.95f;
        // A full fade takes a quarter of a second in real time, however slow the game runs.
        lines->SetAlpha(Towards(lines->Alpha(), slow ? 1.0f : 0.0f, 4.0f, realDt));
    }
    if (!camera_)
        return;
    const bool boosting = car && car->Boost() > 0.5f && !car->Held();
    // Widens faster than it returns: a boost of 10 degrees opens in 0.25 s and closes in 0.4 s.
    camera_->fieldOfView =
        Towards(camera_->fieldOfView, baseFieldOfView_ + (boosting ? boostFieldOfView : 0.0f),
                boosting ? 40.0f : 25.0f, realDt);
    if (shake_ > 0.0f) {
        shake_ = std::max(shake_ - Platform::Time::DeltaTime(), 0.0f);
        // A xorshift generator whose top 24 bits are scaled to the range from -1 up to just below
        // 1. Its state must never be zero, as it would then stay zero.
        const auto next = [this] {
            random_ ^= random_ << 13;
            random_ ^= random_ >> 17;
            random_ ^= random_ << 5;
            return float(random_ >> 8) / float(1u << 24) * 2.0f - 1.0f;
        };
        // The strength fades in a straight line: with half of shakeSeconds left, the offset is at
        // most half of shakeMetres on each axis. The floor keeps the divisor above zero.
        const float amount = shakeMetres * shake_ / std::max(shakeSeconds, 0.01f);
        camera_->GetTransform().Translate(Vector3(next(), next(), 0) * amount, true);
    }
}

void DrivingEffects::Reflect(Platform::TypeBuilder<DrivingEffects>& t) {
    t.Field("smokeLeft", &DrivingEffects::smokeLeft)
        .Field("smokeRight", &DrivingEffects::smokeRight)
        .Field("skidLeft", &DrivingEffects::skidLeft)
        .Field("skidRight", &DrivingEffects::skidRight)
        .Field("dust", &DrivingEffects::dust)
        .Field("flame", &DrivingEffects::flame)
        .Field("speedLines", &DrivingEffects::speedLines)
        .Field("slideSpeed", &DrivingEffects::slideSpeed)
        .Field("hardBrakeKmh", &DrivingEffects::hardBrakeKmh)
        .Field("smokeRate", &DrivingEffects::smokeRate)
        .Field("landingSpeed", &DrivingEffects::landingSpeed)
        .Field("hardLandingSpeed", &DrivingEffects::hardLandingSpeed)
        .Field("shakeSeconds", &DrivingEffects::shakeSeconds)
        .Field("shakeMetres", &DrivingEffects::shakeMetres)
        .Field("boostFieldOfView", &DrivingEffects::boostFieldOfView);
}
