// IInteractable: what a world object does when the player's car touches it. The contact relay
// on the car (CheckTriggers) finds the first component implementing it on the touched object
// itself and calls it from inside the physics callbacks, on the main thread, so implementers may
// change physics state and scene activity directly. Implementers guard themselves against
// repeated contacts (several colliders of one car, contacts after a level ended).
#pragma once

namespace Game::Interaction {

class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The car entered this object's trigger volume, or ran into its solid body.
    virtual void Interact() = 0;
    // The car left this object's trigger volume (solid contacts never end with a call).
    virtual void InteractLeave() = 0;
};

}  // namespace Game::Interaction
