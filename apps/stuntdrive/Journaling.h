// Journaling: --record FILE and --replay FILE.
//
// A recording holds everything a run took from outside: its header keeps the version, the seed,
// the command line that shapes the game (ad network settings, --offline, ...) and every
// preference value at start; its frames keep each frame's real time and events (window, pointer,
// keys, gamepad, network and ad events, and the script's actions, which the JournalingHost notes
// as "script" channel events). A replay rebuilds the run from the journal alone: the recorded
// seed and options, the recorded preferences in a store of its own (the player's saved data is
// never touched), and the recorded frames in place of live input, for exactly as many frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/Options.h"
#include "platform/engine/EventQueue.h"
#include "platform/prefs/PreferenceStore.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

// Carries script actions out on `inner` and notes each one that succeeded in the engine's event
// queue, so that a recording repeats them.
class JournalingHost : public AutomationHost {
public:
    JournalingHost(Platform::Engine& engine, AutomationHost& inner)
        : engine_(engine), inner_(inner) {}

    bool Press(const std::string& path, std::string& error) override;
    bool Drive(const DriveInput& input, std::string& error) override;
    bool MoveCar(const Platform::Vector3& position, const Platform::Vector3& rotation,
                 std::string& error) override;
    bool SetTimeScale(float scale, std::string& error) override;
    bool TapKey(Platform::Key key, std::string& error) override {
        return inner_.TapKey(key, error);  // the event queue records the key's events itself
    }
    bool Screenshot(const std::string& path, std::string& error) override {
        return inner_.Screenshot(path, error);  // an output, nothing to repeat
    }
    void DescribeState(nlohmann::json& state) override { inner_.DescribeState(state); }

private:
    void Note(const nlohmann::json& action);
    Platform::Engine& engine_;
    AutomationHost& inner_;
};

// The "script" channel's handler for playback: each journaled action is done again on `host`;
// one that fails now is logged as an error (the replay has gone its own way).
void InstallScriptPlayback(Platform::Engine& engine, AutomationHost& host);

// The header of a recording of a run started with `args`: the version, the seed, the options
// that shape the run (window, network and ad settings; never an output or a mode) and every
// preference value.
nlohmann::json RecordingHeader(const std::vector<std::string>& args, Platform::Engine& engine);

// What a replay needs before its engine exists.
struct ReplaySetup {
    Options options;  // the recorded run's options, with this command line's outputs
    std::unique_ptr<Platform::JournalPlayer> player;
    std::unique_ptr<Platform::PreferenceStore> prefs;  // the recorded start values, in memory
    std::string error;                                 // non-empty: the journal cannot be played
};
ReplaySetup PrepareReplay(const Options& commandLine);
// The same for a journal already read (commandLine.replay names it in messages). A header whose
// options hold anything but the run's settings (--record, --autopilot, ...) is refused.
ReplaySetup ReplayJournal(std::unique_ptr<Platform::JournalPlayer> player,
                          const Options& commandLine);

}  // namespace StuntDrive
