// WaterReset: the open world's deep water (a trigger volume under its surface). The player's car
// that drops in sinks for `sinkSeconds` and is then put back on the shore at `shore`, facing
// `shoreHeading` (degrees about +Y, 0 = +Z), stopped and on its wheels; one put-back per fall,
// however many of the car's colliders touch the water. While a level is laid out it does
// nothing: the level's own fail zones in the water end the run and put the car back at the
// level's start.
//
// Relies on the active player vehicle; a missing one is logged by the put-back and it is skipped.
#pragma once

#include "game/interaction/IInteractable.h"
#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class WaterReset : public Platform::Component, public Game::Interaction::IInteractable {
public:
    Platform::Vector3 shore{0, 0, 0};
    float shoreHeading = 0;
    float sinkSeconds = 1.0f;

    void Interact() override;
    void InteractLeave() override {}

    static void Reflect(Platform::TypeBuilder<WaterReset>& t);

private:
    void PutBack();
    static bool LevelLaidOut();

    bool pending_ = false;
};
