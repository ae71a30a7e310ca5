// GarageLinks: what the garage needs from the game manager and the vehicle package, as one
// engine service (Engine::AddService<GarageLinks>). The gameplay scene installs the one that
// reads GameManager::Instance (its follow camera mainCamera and camera point cameraInitPos)
// and the vehicle registry (the active player vehicle); tests install their own.
//
// The follow camera is handed over as its component: the garage only switches it off and on
// and moves its object by hand, which every component allows.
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
    // The root object of the active player vehicle, or null when none is active.
    virtual Platform::SceneObject* ActivePlayerVehicle() = 0;
    // Switches on the low-beam headlights of the active player vehicle (none: does nothing).
    virtual void SwitchOnLowBeam() = 0;
};
