// Haptics: the device's tactile feedback, three kinds the game asks for. An engine service
// reached through `Of` / `Current`; until a backend is installed (the desktop installs gamepad
// rumble) the engine uses a RecordingHaptics, which only remembers what was asked, so headless
// runs and tests need no device. Whether the player wants vibration is the game's decision;
// the service plays whatever it is asked. Main thread only.
#pragma once

#include <memory>

namespace Platform {

class Engine;

enum class HapticFeedback { SoftImpact = 0, Success = 1, Failure = 2 };

class Haptics {
public:
    virtual ~Haptics() = default;

    // The engine's haptics, a RecordingHaptics until another is installed.
    static Haptics& Of(Engine& engine);
    static Haptics& Current();
    // Replaces the engine's haptics backend (null installs a fresh RecordingHaptics).
    static Haptics& Install(Engine& engine, std::unique_ptr<Haptics> backend);

    // A light tap (a pickup, a speed zone).
    void SoftImpact() { Play(HapticFeedback::SoftImpact); }
    // A positive notification (a level won).
    void Success() { Play(HapticFeedback::Success); }
    // A negative notification (a level failed).
    void Failure() { Play(HapticFeedback::Failure); }

    // Plays one feedback on the device; called for each request above.
    virtual void Play(HapticFeedback feedback) = 0;
};

}  // namespace Platform
