// LoadScene: adds the driving world, the scene "Day Scene", to the open scenes: one second after
// it first runs, and again one second after every LoadSceneButton press (each start adds one more
// copy). The load is not awaited.
#pragma once

#include "platform/engine/Component.h"

class LoadScene : public Platform::Component {
public:
    void Start() override;
    // Button: starts the world-adding routine again.
    void LoadSceneButton();

private:
    Platform::Routine AddWorld();
};
