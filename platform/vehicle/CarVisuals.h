// CarVisuals: how a car's body answers its driving, on the object of a CarController. The body
// (the model's shell, which the wheels are not under) leans with the car's acceleration: it rolls
// towards the outside of a turn and pitches forward under braking and back when pulling away,
// on a damped spring so it settles with a little give. The brake lights are shown while the car
// brakes. Counted per physics step: at time scale 0 the body holds still, in slow motion it
// moves slowly. Either object may be left out; a missing CarController is logged once.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class CarController;
class SceneObject;

class CarVisuals : public Component {
public:
    // Editor fields.
    Ref<SceneObject> body;         // leans; its pose in the file is the pose at rest
    Ref<SceneObject> brakeLights;  // shown while braking
    float rollPerG = 5.0f;         // degrees of roll for 1 g sideways
    float pitchPerG = 3.5f;        // degrees of pitch for 1 g along the car
    float maxRoll = 6.0f;          // degrees
    float maxPitch = 4.0f;         // degrees
    float stiffness = 9.0f;        // 1/s: the spring's natural rate
    float damping = 0.55f;         // of critical

    // The lean now, degrees: roll about the car's forward axis (positive lifts the right side),
    // pitch about its right axis (positive lowers the nose).
    float Roll() const { return roll_; }
    float Pitch() const { return pitch_; }

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Reflect(TypeBuilder<CarVisuals>& t);

private:
    void Lean(float dt);
    void ShowBrakeLights(bool on);

    Ref<CarController> car_;
    Quaternion rest_{1, 0, 0, 0};
    bool haveRest_ = false;
    bool reported_ = false;
    bool haveVelocity_ = false;
    Vector3 lastVelocity_{0.0f};
    Vector2 accel_{0.0f};  // smoothed: x sideways, y along the car (m/s^2, car frame)
    float roll_ = 0, pitch_ = 0, rollRate_ = 0, pitchRate_ = 0;
    int lightsShown_ = -1;  // -1 unknown, else 0 / 1
};

}  // namespace Platform
