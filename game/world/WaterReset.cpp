#include "game/world/WaterReset.h"

#include "game/flow/LevelHandler.h"
#include "game/flow/PlayerCar.h"
#include "platform/core/Log.h"
#include "platform/vehicle/CarController.h"

using Game::PlayerCar;

bool WaterReset::LevelLaidOut() {
    // Laid out until it is left: also once it is over (failed, so a fail zone of its own has
    // the car already, or won).
    LevelHandler* levels = LevelHandler::Instance.Get();
    return levels && levels->CurrentLevelObject();
}

void WaterReset::Interact() {
    if (pending_ || LevelLaidOut())
        return;
    pending_ = true;
    Invoke(&WaterReset::PutBack, sinkSeconds);
}

void WaterReset::PutBack() {
    constexpr const char* op = "WaterReset.PutBack";
    pending_ = false;
    // A level accepted while the car was sinking has put it at its own start.
    if (LevelLaidOut())
        return;
    Platform::CarController* car = PlayerCar::Get(op);
    if (!car)
        return;
    car->Teleport(shore, Platform::Math::FromEuler({0, shoreHeading, 0}));
    Platform::Log::Info("[world] the car was lifted out of the water onto the shore");
}

void WaterReset::Reflect(Platform::TypeBuilder<WaterReset>& t) {
    t.Field("shore", &WaterReset::shore)
        .Field("shoreHeading", &WaterReset::shoreHeading)
        .Field("sinkSeconds", &WaterReset::sinkSeconds)
        .Method("Interact", &WaterReset::Interact)
        .Method("InteractLeave", &WaterReset::InteractLeave);
}
