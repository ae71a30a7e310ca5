/*
 * Reapplies the hold every frame to whichever car is current, while a count shared by all
 * instances decides when closing a panel releases it.
 */
#include "game/ui/HoldPlayerCar.h"

#include "game/flow/PlayerCar.h"

namespace Game::UI {

int HoldPlayerCar::panelsUp_ = 0;

void HoldPlayerCar::OnEnable() {
    ++panelsUp_;
    HoldActiveCar();
}

void HoldPlayerCar::Update() {
    HoldActiveCar();
}

void HoldPlayerCar::HoldActiveCar() {
    Platform::CarController* car = Game::PlayerCar::Find();
    if (held_ && held_.Get() != car)
        held_->SetHeld(false);  // no longer the player's car
    held_ = car;
    if (car)
        car->SetHeld(true);
}

void HoldPlayerCar::OnDisable() {
    --panelsUp_;
    // Other open panels still need the car held.
    if (panelsUp_ <= 0 && held_)
        held_->SetHeld(false);
    held_.Reset();
}

}  // namespace Game::UI
