// GarageLinks: what the garage needs from the game manager, as one engine service
// (Engine::AddService<GarageLinks>): its follow camera mainCamera and its camera point
// cameraInitPos. Without one installed the garage reads GameManager::Instance
// (GameManagerLinks); tests install their own.
//
// The follow camera is handed over as its component: the garage only switches it off and moves
// its object by hand, which every component allows.
#pragma once

namespace Platform {
class Component;
class SceneObject;
}  // namespace Platform

class GarageLinks {
public:
    virtual ~GarageLinks() = default;
    // The gameplay follow camera (the game manager's mainCamera), or null when there is none.
    virtual Platform::Component* FollowCamera() = 0;
    // The point the camera starts from in the garage (the game manager's cameraInitPos), or null.
    virtual Platform::SceneObject* CameraInitPos() = 0;
};
