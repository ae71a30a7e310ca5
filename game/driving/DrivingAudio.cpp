/*
 * Sets the loop volumes and fires the one-shot sounds once per frame from the state of the active
 * player vehicle. LateUpdate decides whether the car can be heard, Engine turns revs, throttle and
 * slide into volumes for Loop, and Knocks compares the motion with what it stored on earlier
 * frames.
 */
#include "game/driving/DrivingAudio.h"

#include <algorithm>
#include <cmath>

#include "game/driving/DrivingEffects.h"
#include "game/state/GlobalManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"

using Platform::AudioSource;
using Platform::CarController;
using Platform::Vector3;

Vector3 DrivingAudio::Bands(float rpm, float throttle) const {
    // Position in the rev range from 0 to 1. The floor of 1 on the span prevents a division by
    // zero when both limits are equal.
    const float r = std::clamp((rpm - idleRpm) / std::max(topRpm - idleRpm, 1.0f), 0.0f, 1.0f);
    // A closed throttle still leaves 45% of the engine volume.
    const float loud = engineVolume * (0.45f + 0.55f * std::clamp(throttle, 0.0f, 1.0f));
    // Neighbouring bands overlap so that the three weights add up to 1. With the defaults, 2425
    // rpm gives r = 0.25, so low and middle get 0.5 each and high gets 0.
    return Vector3(std::clamp(1.0f - 2.0f * r, 0.0f, 1.0f),
                   std::clamp(1.0f - std::abs(2.0f * r - 1.0f), 0.0f, 1.0f),
                   std::clamp(2.0f * r - 1.0f, 0.0f, 1.0f)) *
           loud;
}

void DrivingAudio::Loop(AudioSource* source, float volume) {
    // Loops run on at volume 0 between their moments: a restart would be heard as a click.
    if (!source)
        return;
    // Steps of up to 0.01 are skipped, except when they reach or leave zero; otherwise a loop at
    // 0.005 would never fall fully silent.
    if (std::abs(source->Volume() - volume) > 0.01f ||
        (volume == 0.0f) != (source->Volume() == 0.0f))
        source->SetVolume(volume);
    if (!source->IsPlaying())
        source->Play();
}

void DrivingAudio::LateUpdate() {
    CarController* car =
        Platform::VehicleRegistry::Of(GetSceneObject().GetEngine()).ActivePlayerVehicle();
    const bool audible = car && car->GetSceneObject().ActiveInHierarchy() &&
                         Platform::Time::TimeScale() > 0.0f && !Global::GlobalManager::isGamePaused;
    if (!car) {
        OnDisable();
        return;
    }
    // Still called when the car is inaudible, to bring the loops to zero without stopping them.
    // Engine reads the car only when audible is true.
    Engine(audible ? car : nullptr, audible);
    if (audible)
        Knocks(*car);
}

void DrivingAudio::Engine(const CarController* car, bool audible) {
    const Vector3 bands = audible ? Bands(car->EngineRpm(), car->Throttle()) : Vector3(0.0f);
    Loop(engineLow.Get(), bands.x);
    Loop(engineMid.Get(), bands.y);
    Loop(engineHigh.Get(), bands.z);
    const DrivingEffects* fx = effects.Get();
    const float slide = audible && fx && DrivingEffects::Grounded(*car) ? fx->Slide(*car) : 0.0f;
    Loop(squeal.Get(), squealVolume * slide);
}

void DrivingAudio::Knocks(const CarController& car) {
    const Platform::RigidBody* body = car.Body();
    AudioSource* out = knocks.Get();
    if (!body || !out)
        return;
    const Vector3 v = body->Velocity();
    const bool grounded = DrivingEffects::Grounded(car);
    if (!grounded) {
        airborne_ += Platform::Time::DeltaTime();
        // Keeps the fastest fall of the jump, because the speed on the touchdown frame may already
        // be reduced by the contact.
        fallSpeed_ = std::max(fallSpeed_, -v.y);
    } else {
        // Short hops and slow drops make no sound. A fall of 6 m/s plays at 0.5, and 12 m/s or
        // more at full volume.
        if (!wasGrounded_ && airborne_ > 0.25f && fallSpeed_ > 3.0f && landingClip)
            out->PlayOneShot(landingClip, std::clamp(fallSpeed_ / 12.0f, 0.3f, 1.0f));
        airborne_ = 0.0f;
        fallSpeed_ = 0.0f;
    }
    wasGrounded_ = grounded;
    // A knock: speed lost along the ground in one frame, more than braking ever takes.
    const Vector3 lost = lastVelocity_ - v;
    // Height is left out, so the vertical stop of a landing does not count as a knock.
    const float flatLoss = std::sqrt(lost.x * lost.x + lost.z * lost.z);
    // Without primed_, the first frame would be compared with a velocity that does not belong to
    // the frame before.
    if (primed_ && flatLoss > impactSpeed && impactClip)
        out->PlayOneShot(impactClip, std::clamp(flatLoss / 15.0f, 0.3f, 1.0f));
    lastVelocity_ = v;
    primed_ = true;
}

void DrivingAudio::OnDisable() {
    // The knocks source is not in this list, so a one-shot already playing is not stopped here.
    for (AudioSource* s : {engineLow.Get(), engineMid.Get(), engineHigh.Get(), squeal.Get()}) {
        if (s)
            s->Stop();
    }
    primed_ = false;
}

void DrivingAudio::Reflect(Platform::TypeBuilder<DrivingAudio>& t) {
    t.Field("engineLow", &DrivingAudio::engineLow)
        .Field("engineMid", &DrivingAudio::engineMid)
        .Field("engineHigh", &DrivingAudio::engineHigh)
        .Field("squeal", &DrivingAudio::squeal)
        .Field("knocks", &DrivingAudio::knocks)
        .Field("effects", &DrivingAudio::effects)
        .Field("landingClip", &DrivingAudio::landingClip)
        .Field("impactClip", &DrivingAudio::impactClip)
        .Field("idleRpm", &DrivingAudio::idleRpm)
        .Field("topRpm", &DrivingAudio::topRpm)
        .Field("engineVolume", &DrivingAudio::engineVolume)
        .Field("squealVolume", &DrivingAudio::squealVolume)
        .Field("impactSpeed", &DrivingAudio::impactSpeed);
}
