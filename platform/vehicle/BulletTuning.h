// ToBulletTuning: a car's suspension and tyre figures as Bullet's raycast vehicle takes them.
// One translation for the car controller and for the physics benchmark's raw-Bullet car, so the
// two always drive the same car. Includes Bullet: for the vehicle package's sources and the
// benchmark, never for a public header.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/vehicle/CarTuning.h"

namespace Platform {

inline btRaycastVehicle::btVehicleTuning ToBulletTuning(const CarTuning& tuning) {
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = tuning.suspensionStiffness;
    bt.m_suspensionCompression = tuning.dampingCompression;
    bt.m_suspensionDamping = tuning.dampingRelaxation;
    bt.m_maxSuspensionTravelCm = tuning.maxSuspensionTravelCm;
    bt.m_frictionSlip = tuning.frictionSlip;
    bt.m_maxSuspensionForce = tuning.maxSuspensionForce;
    return bt;
}

}  // namespace Platform
