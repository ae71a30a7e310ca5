// The game manager's reset button. During a level it puts the player's car back at the level's
// start; anywhere else at the garage's spawn point, and there the garage does the work
// (VehicleSelection::ResetPlayerVehicle). Both ways clear the level-over latch, stop the car
// (its spin is kept) and set its pose in one step, so a car on its roof stands on its wheels
// again.
#include "game/flow/GameManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/PlayerCar.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/GlobalManager.h"

namespace Game::Managers {

void GameManager::ResetVehicle() {
    constexpr const char* op = "GameManager.ResetVehicle";
    LevelHandler* levels = LevelHandler::Instance.Get();
    Platform::SceneObject* start = levels ? levels->RunningLevelStart() : nullptr;
    if (!start) {
        VehicleSelection::ResetPlayerVehicle();
        return;
    }
    Global::GlobalManager::isOver = false;
    if (PlayerCar::Stop(op, false)) {
        const Platform::Transform& pose = start->GetTransform();
        PlayerCar::Place(op, pose.Position(), pose.Rotation());
    }
}

}  // namespace Game::Managers
