// DrivingEffects: what the screen answers to the driving, for the player's car. Tyre smoke and
// skid marks at the rear wheels while the car slides (a drift, the handbrake, or hard braking
// at speed), a burst of dust where it comes down from a jump (and a short shake of the camera
// when it comes down hard), a flame behind it and a wider view while the nitro burns, and the
// speed lines (`speedLines`, a canvas group on the HUD) while the game runs in slow motion.
//
// Its emitters are particle systems of its own (set in the scene) that it moves to the car each
// frame; their particles are kept in room taken once, so nothing is taken from the heap in play.
// The camera is the main camera; its own field of view is the one it goes back to.
//
// Relies on the active player vehicle; with none every effect stops.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {
class CanvasGroup;
class CarController;
class ParticleSystem;
class Camera;
}  // namespace Platform

class DrivingEffects : public Platform::Component {
public:
    Platform::Ref<Platform::ParticleSystem> smokeLeft, smokeRight, skidLeft, skidRight, dust, flame;
    Platform::Ref<Platform::CanvasGroup> speedLines;
    float slideSpeed = 3.5f;        // m/s sideways at a rear wheel that counts as sliding
    float hardBrakeKmh = 45.0f;     // braking hard above this speed smokes the tyres
    float smokeRate = 60.0f;        // particles a second per wheel at a full slide
    float landingSpeed = 4.0f;      // m/s downwards that raises dust when the car lands
    float hardLandingSpeed = 9.0f;  // m/s downwards that shakes the camera
    float shakeSeconds = 0.35f;
    float shakeMetres = 0.22f;
    float boostFieldOfView = 14.0f;  // degrees added while the nitro burns

    void Start() override;
    void LateUpdate() override;
    // Off with the driving screen (the garage, a menu): the camera gets its own view back.
    void OnDisable() override;

    // How much the car slides, 0 (grip) to 1 (a full slide), from its state after the last step.
    float Slide(const Platform::CarController& car) const;
    // True when any wheel of `car` touches the ground.
    static bool Grounded(const Platform::CarController& car);
    // Seconds of camera shake left.
    float ShakeLeft() const { return shake_; }

    static void Reflect(Platform::TypeBuilder<DrivingEffects>& t);

private:
    void Tyres(const Platform::CarController& car, float slide);
    void Landing(const Platform::CarController& car);
    void Nitro(const Platform::CarController& car);
    void Lens(const Platform::CarController* car, float realDt);
    void StopAll();
    static void Emit(Platform::ParticleSystem* p, bool on, float rate);

    Platform::Camera* camera_ = nullptr;
    float baseFieldOfView_ = 60.0f;
    float airborne_ = 0.0f;   // seconds with no wheel on the ground
    float fallSpeed_ = 0.0f;  // the fastest downward speed of this flight
    float shake_ = 0.0f;
    uint32_t random_ = 0x2545f491u;
};
