// CarTuning: the numbers that make a CarController drive. The defaults are an arcade car of
// 1200 kg: 0 to 100 km/h in about 5 s, about 180 km/h flat out (210 with boost), a grip that
// holds over ramps and a handbrake that lets the tail go. Distances in metres in the car's own
// frame (x right, y up, z forward, origin at the car object), angles in degrees.
#pragma once

#include <array>

#include "platform/core/MathUtil.h"

namespace Platform {

struct CarTuning {
    float mass = 1200;                      // kg
    Vector3 centerOfMass{0, -0.3f, 0.05f};  // low, for stability
    // Engine: torque (N m) = maxTorque x the curve at the engine speed (rpm).
    float maxTorque = 310;
    std::array<float, 6> curveRpm{1000, 2500, 4500, 6000, 7000, 8000};
    std::array<float, 6> curveFactor{0.55f, 0.85f, 1.0f, 0.92f, 0.75f, 0.0f};
    float idleRpm = 900;
    // Pulling away in first gear (or reverse) the clutch slips, so the engine turns at least this
    // fast and the car leaves the line with torque.
    float launchRpm = 3200;
    float redlineRpm = 7000;
    // Automatic gearbox.
    std::array<float, 5> gearRatios{3.3f, 2.2f, 1.6f, 1.25f, 1.0f};
    float finalDrive = 3.6f;
    float reverseRatio = 3.0f;
    float shiftUpRpm = 6300;
    float shiftDownRpm = 2700;
    float efficiency = 0.85f;
    float frontDriveShare = 0.4f;  // of the drive force, the rest goes to the rear
    float topSpeedKmh = 180;
    float reverseTopSpeedKmh = 40;
    // Boost: more force and a higher ceiling while held.
    float boostForceFactor = 1.6f;
    float boostTopSpeedKmh = 210;
    // Resistance: aerodynamic drag c x v^2 and rolling resistance (N).
    float dragCoefficient = 0.8f;
    float rollingResistance = 150;
    // Brakes (N over the whole car) and the rear handbrake.
    float brakeForce = 9000;
    float handbrakeForce = 5000;
    // Steering: the largest wheel angle at a standstill, and at top speed; how fast the wheels
    // turn (full lock per second).
    float maxSteerAngle = 32;
    float highSpeedSteerAngle = 7;
    float steerSpeed = 3.5f;
    // Wheels and suspension.
    float wheelRadius = 0.34f;
    float halfTrack = 0.8f;
    float frontAxle = 1.35f;
    float rearAxle = -1.3f;
    float connectionHeight = -0.1f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 60;
    float dampingCompression = 4.0f;
    float dampingRelaxation = 6.0f;
    float maxSuspensionTravelCm = 30;
    float maxSuspensionForce = 60000;  // per wheel, N
    float frictionSlip = 2.0f;         // tyre friction coefficient
    float handbrakeRearFrictionSlip = 0.6f;
    float rollInfluence = 0.1f;
    // Drifting: the slide angle between heading and travel above which, at speed, the car
    // counts as drifting.
    float driftSlipAngle = 10;
    float driftMinSpeedKmh = 15;
};

}  // namespace Platform
