#include "platform/vehicle/VehicleTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"

namespace Platform {

void CarController::Reflect(TypeBuilder<CarController>& t) {
    t.Field("isPlayer", &CarController::isPlayer)
        .Field("usePlayerInput", &CarController::usePlayerInput)
        .Field("lowBeam", &CarController::lowBeam)
        .Method("Stop", &CarController::Stop)
        .Method("SetLowBeam", &CarController::SetLowBeam)
        .Method("SetHeld", &CarController::SetHeld);
}

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
    t.Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("lookHeight", &FollowCamera::lookHeight)
        .Field("followSharpness", &FollowCamera::followSharpness)
        .Field("turnSharpness", &FollowCamera::turnSharpness)
        .Field("snapDistance", &FollowCamera::snapDistance)
        .Method("Snap", &FollowCamera::Snap);
}

void RegisterVehicleTypes() {
    RegisterType<CarController>("CarController");
    RegisterType<FollowCamera>("FollowCamera");
}

}  // namespace Platform
