/*
 * Keeps the player's cars in registration order and treats the last as active. Register and
 * Unregister note the active car, edit the list, then let Settle choose again and signal only a
 * real change.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/vehicle/CarController.h"

namespace Platform {

VehicleRegistry& VehicleRegistry::Of(Engine& engine) {
    if (auto* r = engine.GetService<VehicleRegistry>())
        return *r;
    return engine.AddService(std::make_unique<VehicleRegistry>());
}

VehicleRegistry& VehicleRegistry::Current() {
    return Of(*Engine::Current());
}

CarController* VehicleRegistry::ActivePlayerVehicle() const {
    return active_.Get();
}

void VehicleRegistry::Register(CarController& car) {
    CarController* before = active_.Get();
    // Removing the car first means registering again moves it to the end without a duplicate; dead
    // references go too.
    std::erase_if(cars_, [&](const Ref<CarController>& r) { return !r || r.Get() == &car; });
    cars_.emplace_back(&car);
    Settle(before);
}

void VehicleRegistry::Unregister(CarController& car) {
    CarController* before = active_.Get();
    std::erase_if(cars_, [&](const Ref<CarController>& r) { return !r || r.Get() == &car; });
    Settle(before);
}

void VehicleRegistry::Settle(CarController* before) {
    active_ = cars_.empty() ? Ref<CarController>() : cars_.back();
    if (active_.Get() != before)
        changed_.Raise();
}

}  // namespace Platform
