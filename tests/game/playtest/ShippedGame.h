// ShippedGame: the game as the program starts it headless, in this process: the shipped scenes
// from the boot scene on, the simulated ad network as it ships (a seeded, lockstep network with
// the headless viewer watching every ad), the pointer router, and a preference store of the
// test's own (in memory, or an SQLite file in a folder the test keeps, for a restart). Buttons
// are pressed as a person presses them: a mouse click at a point where the button is the top
// raycast target, through the UI's pointer path.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/MathUtil.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace Platform {
class CarController;
class SceneObject;
}  // namespace Platform

struct VehicleStats;

namespace Playtest {

class ShippedGame {
public:
    struct Setup {
        uint64_t seed = 7;
        std::string dataDir;  // empty: preferences in memory
        // Preferences written before the start (a returning player's store).
        std::vector<std::pair<std::string, float>> floats;
        std::vector<std::pair<std::string, int>> ints;
        std::vector<std::pair<std::string, std::string>> adsOptions;  // "--ads-fill", "1"
    };
    explicit ShippedGame(const Setup& setup);
    ~ShippedGame();

    Platform::Engine& E() { return *engine_; }
    // The scenes came up and the menu (or the privacy screen) is shown; else why not.
    const std::string& Problem() const { return problem_; }

    void Frames(int n);
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
    // Steps until the object at `path` is active (true) or `seconds` have passed (false).
    bool WaitFor(const std::string& path, double seconds = 20);
    bool WaitGone(const std::string& path, double seconds = 20);
    // Steps until a log line reads `message` (true) or `seconds` have passed (false).
    bool WaitForLog(const std::string& message, double seconds = 20);
    // A click on the button at `path`: an error text when it cannot be clicked (missing,
    // inactive, covered), empty when the click was made. Leaves a moment for the screen to
    // answer.
    std::string Click(const std::string& path, double settle = 1.0);
    // The player's car put at the pose of the object at `path`.
    bool MoveCarTo(const std::string& path);
    // A mouse drag from `from` (screen pixels) by `by`, over `frames` frames.
    void Drag(const Platform::Vector2& from, const Platform::Vector2& by, int frames);
    void Drive(float throttle, float steer, double seconds);

    // What the report of a headless run would say: currentScreen, screens, vehicle.
    nlohmann::json State();
    Platform::CarController* Car();
    bool Active(const std::string& path);
    int Cash();
    // Where the garage puts the player's car back (its default spawn point), if anywhere.
    Platform::SceneObject* SpawnPoint();
    // The garage's spec bars of the car on show.
    const VehicleStats* GarageStats();
    // The levels laid out in the world now, by name, comma-separated ("" none).
    std::string LevelsInWorld();
    // The error-level lines logged so far, one a line.
    std::string ErrorLines() const;

private:
    std::unique_ptr<Platform::Engine> engine_;
    std::string problem_;
};

}  // namespace Playtest
