// IPlayerInteractable: an object that switches a behaviour on or off when the player deals
// with it.
#pragma once

namespace Game::Interaction {

class IPlayerInteractable {
public:
    virtual ~IPlayerInteractable() = default;
    // Turns the behaviour on (`isTrue`) or off.
    virtual void BehaveWithInteract(bool isTrue) = 0;
};

}  // namespace Game::Interaction
