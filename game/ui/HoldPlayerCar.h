// HoldPlayerCar: sits on a panel that covers the drive (the mission offer, Level Complete,
// Fail). While the panel is up the player's car is held (CarController::SetHeld): it ignores
// the driver's pedals and brakes to a stop, so nothing under the panel drives on, earns coins
// or reaches a marker. Several such panels may be up at once; the car goes free when the last
// of them closes. A car that becomes the player's car while a panel is up is held too, and the
// car it replaced is let go.
//
// Relies on the vehicle package's active player vehicle; with none there is nothing to hold.
#pragma once

#include "platform/core/Ref.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/vehicle/CarController.h"

namespace Game::UI {

class HoldPlayerCar : public Platform::Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(Platform::TypeBuilder<HoldPlayerCar>&) {}

private:
    void HoldActiveCar();

    static int panelsUp_;  // holding panels up now
    Platform::Ref<Platform::CarController> held_;
};

}  // namespace Game::UI
