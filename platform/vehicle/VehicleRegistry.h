// VehicleRegistry: which car the player drives. A player car registers when it becomes active
// and leaves when it stops; the most recently registered one is the active player vehicle, and
// when it leaves the one registered before it (if still there) takes over. `Changed` is raised
// after every change of the active vehicle. An engine service, found (and added on first use)
// through `Of`.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

namespace Platform {

class CarController;
class Engine;

class VehicleRegistry {
public:
    static VehicleRegistry& Of(Engine& engine);
    static VehicleRegistry& Current();

    // The active player vehicle, or null.
    CarController* ActivePlayerVehicle() const;
    void Register(CarController& car);
    void Unregister(CarController& car);
    // Raised after the active player vehicle changed (to another car or to none).
    Signal<>& Changed() { return changed_; }

private:
    void Settle(CarController* before);
    std::vector<Ref<CarController>> cars_;  // registration order
    Ref<CarController> active_;
    Signal<> changed_;
};

}  // namespace Platform
