// Feedback: the haptic pulses the world objects play (soft impact on pickups and markers,
// success on a finish, failure on a fail). Callers check the vibration setting first; this
// only plays.
//
// The pulses go to the installed player, which forwards to the device's haptics; tests install
// one that records.
#pragma once

#include <functional>

namespace Game {

enum class HapticKind { SoftImpact, Success, Failure };

class Feedback {
public:
    using Player = std::function<void(HapticKind)>;

    // Replaces where pulses go (null: nowhere).
    static void SetPlayer(Player player);
    static void Play(HapticKind kind);
};

}  // namespace Game
