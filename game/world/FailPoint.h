// FailPoint: loses the level. The first contact of a run (under the level-over latch) pulls
// the handbrake and stops the car; one second later the fail screen opens and the car is put
// back at the level's start point, relative to its parent (the same as its world pose for a
// car at the top of the scene). The latch stays set as after a finish.
//
// Relies on the screen manager (fail screen), the level handler (start point, start-point
// routine) and the active player vehicle; a missing one is logged once by the step that
// needed it and that step is skipped.
#pragma once

#include "game/interaction/IInteractable.h"
#include "game/world/LevelEndPoint.h"
#include "platform/scene/TypeBuilder.h"

class FailPoint : public LevelEndPoint, public Game::Interaction::IInteractable {
public:
    void Interact() override;
    void InteractLeave() override {}

    static void Reflect(Platform::TypeBuilder<FailPoint>& t);

private:
    void ScreenON();
};
