// The game manager's reset button. It puts the player's car at the garage's spawn point, so the
// garage does the work (VehicleSelection::ResetPlayerVehicle).
#include "game/flow/GameManager.h"
#include "game/garage/VehicleSelection.h"

namespace Game::Managers {

void GameManager::ResetVehicle() {
    VehicleSelection::ResetPlayerVehicle();
}

}  // namespace Game::Managers
