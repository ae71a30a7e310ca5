// GameManagerLinks: the GarageLinks the garage uses when no other is installed: it reads the
// scene's game manager (GameManager::Instance) for its follow camera and camera point.
#pragma once

#include "game/garage/GarageLinks.h"

class GameManagerLinks : public GarageLinks {
public:
    // Null when there is no game manager or it has no camera set.
    Platform::Component* FollowCamera() override;
    Platform::SceneObject* CameraInitPos() override;
};
