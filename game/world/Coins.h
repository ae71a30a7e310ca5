// Coins: a coin that spins in place and pays its value when driven through, then hides for the
// rest of its scene's life. The spin is drawn (a Spinner on the coin's object): the transform
// keeps the pose it was placed in, so thousands of coins cost the simulation nothing. The pickup
// sound plays on the game manager's shared audio source.
//
// Relies on the game manager (audio source) and the screen manager (cash text); a missing one
// is logged once by the pickup and that step skipped; the coin still pays.
#pragma once

#include <cstdint>

#include "game/interaction/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class Coins final : public Platform::Component, public Game::Interaction::IInteractable {
public:
    // Starts the endless spin: a full turn about the up axis every _rotationSpeed seconds of game
    // time, drawn by the object's Spinner (added when it has none).
    void Start() override;
    // Contact from the car: sound, payment, cash text, haptics, then hidden.
    void Interact() override;
    void InteractLeave() override {}

    void SetScore(int32_t score) { _score = score; }
    void SetClip(Platform::AudioClipRef clip) { _clip = std::move(clip); }

    static void Reflect(Platform::TypeBuilder<Coins>& t);

private:
    // Cash paid for the coin.
    int32_t _score = 500;
    // Seconds for one full turn.
    float _rotationSpeed = 3.0f;
    // Pickup sound.
    Platform::AudioClipRef _clip;
};
