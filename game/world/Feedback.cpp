/*
 * Forwards each pulse to one callable shared by the program, which starts empty and then swallows
 * pulses.
 */
#include "game/world/Feedback.h"

namespace Game {

namespace {

Feedback::Player& InstalledPlayer() {
    static Feedback::Player player;
    return player;
}

}  // namespace

void Feedback::SetPlayer(Player player) {
    InstalledPlayer() = std::move(player);
}

void Feedback::Play(HapticKind kind) {
    if (const Player& player = InstalledPlayer())
        player(kind);
}

}  // namespace Game
