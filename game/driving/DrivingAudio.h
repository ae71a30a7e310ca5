// DrivingAudio: the player's car as heard. The engine is three looping bands (low, middle and
// high revs) whose volumes cross-fade with the engine speed, so its note climbs through each
// gear and drops at the shift; it grows louder with the throttle. The tyres squeal in a slide
// (the same slide the smoke follows), and a landing from a jump or a knock into something
// plays its sound once, as hard as it was.
//
// Every source is an AudioSource set in the scene (the loops with their clips). The loops start
// once and run on, silent between their moments; only their volumes change (and only by steps
// an ear can tell), so nothing is taken from the heap per frame. All of it is
// silent while the game is paused (time scale 0).
//
// Relies on the active player vehicle; with none every loop is stopped.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {
class AudioSource;
class CarController;
}  // namespace Platform

class DrivingEffects;

class DrivingAudio : public Platform::Component {
public:
    Platform::Ref<Platform::AudioSource> engineLow, engineMid, engineHigh, squeal, knocks;
    Platform::Ref<DrivingEffects> effects;  // tells how much the car slides
    Platform::AudioClipRef landingClip, impactClip;
    float idleRpm = 900.0f;
    float topRpm = 7000.0f;
    float engineVolume = 0.55f;
    float squealVolume = 0.5f;
    float impactSpeed = 5.0f;  // m/s of speed lost in one step that counts as a knock

    void LateUpdate() override;
    void OnDisable() override;

    // The three band volumes at an engine speed of `rpm` and `throttle`.
    Platform::Vector3 Bands(float rpm, float throttle) const;

    static void Reflect(Platform::TypeBuilder<DrivingAudio>& t);

private:
    void Engine(const Platform::CarController* car, bool audible);
    void Knocks(const Platform::CarController& car);
    static void Loop(Platform::AudioSource* source, float volume);

    Platform::Vector3 lastVelocity_{0.0f};
    bool wasGrounded_ = true;
    float airborne_ = 0.0f;
    float fallSpeed_ = 0.0f;
    bool primed_ = false;
};
