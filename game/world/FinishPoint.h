// FinishPoint: wins the level. The first contact of a run (under the level-over latch) draws
// the level score from 1500 to 1999, stores it as "LevelScore", pays it, writes it on the
// complete screen and brakes the car; one second later the complete screen opens with the
// win sound and the car is put back, stopped, at the level's start point in the open world.
// The latch stays set until a next, restart or reset button or LevelHandler.NextLevel.
//
// Relies on the screen manager (score text, complete screen, win sound), the level handler
// (start point, start-point routine) and the active player vehicle; a missing one is logged
// once by the step that needed it and that step is skipped.
#pragma once

#include "game/interaction/IInteractable.h"
#include "game/world/LevelEndPoint.h"
#include "platform/scene/TypeBuilder.h"

class FinishPoint : public LevelEndPoint, public Game::Interaction::IInteractable {
public:
    void Interact() override;
    void InteractLeave() override {}

    static void Reflect(Platform::TypeBuilder<FinishPoint>& t);

private:
    void ScreenON();
};
