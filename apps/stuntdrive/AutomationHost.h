// AutomationHost: what a script can do to the running game. The script runner calls these
// between frames, on the main thread. The game's packages supply the parts they own through the
// hooks of EngineAutomationHost (pressing a button, driving, moving the car, taking a picture,
// describing screens and vehicle); a hook that is not installed makes its step fail with an error
// that says so, never a silent success.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/Script.h"

namespace Platform {
class Engine;
class SceneObject;
}  // namespace Platform

namespace StuntDrive {

class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    // Presses the UI element at `path` (as a pointer press and release on it would).
    virtual bool Press(const std::string& path, std::string& error) = 0;
    // Holds these driver inputs until the next call.
    virtual bool Drive(const DriveInput& input, std::string& error) = 0;
    // Puts the player's car at a pose (world position, Euler degrees) and stops it.
    virtual bool MoveCar(const Platform::Vector3& position, const Platform::Vector3& rotation,
                         std::string& error) = 0;
    // Sets the game's time scale (0 or more).
    virtual bool SetTimeScale(float scale, std::string& error) = 0;
    // Presses `key` and lets it go, as a tap on the keyboard would (seen by the next frame).
    virtual bool TapKey(Platform::Key key, std::string& error) = 0;
    // Writes a PNG of the current frame to `path`.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    // Adds the game's own part of a state dump (screens, vehicle pose and speed, ...).
    virtual void DescribeState(nlohmann::json& state) = 0;
};

// The host of a real run: finds objects through the engine, and hands each action to the hook
// that the package owning it installed.
class EngineAutomationHost : public AutomationHost {
public:
    explicit EngineAutomationHost(Platform::Engine& engine) : engine_(engine) {}

    std::function<bool(Platform::SceneObject&, std::string&)> pressHook;
    std::function<bool(const DriveInput&, std::string&)> driveHook;
    std::function<bool(const Platform::Vector3&, const Platform::Vector3&, std::string&)> moveHook;
    std::function<bool(const std::string&, std::string&)> screenshotHook;
    std::function<void(nlohmann::json&)> describeHook;

    bool Press(const std::string& path, std::string& error) override;
    bool Drive(const DriveInput& input, std::string& error) override;
    bool MoveCar(const Platform::Vector3& position, const Platform::Vector3& rotation,
                 std::string& error) override;
    bool SetTimeScale(float scale, std::string& error) override;
    bool TapKey(Platform::Key key, std::string& error) override;
    bool Screenshot(const std::string& path, std::string& error) override;
    void DescribeState(nlohmann::json& state) override;

private:
    Platform::Engine& engine_;
};

}  // namespace StuntDrive
