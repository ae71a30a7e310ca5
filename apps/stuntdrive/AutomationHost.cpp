/*
 * Carries out a script's actions on the running engine. Most of them pass through a hook that
 * other code installs on the host, and an action whose hook is empty returns false with the reason
 * in `error`. Time scale and key taps need no hook and go to the engine's own clock and event
 * queue.
 */
#include "apps/stuntdrive/AutomationHost.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace StuntDrive {

bool EngineAutomationHost::Press(const std::string& path, std::string& error) {
    Platform::SceneObject* target = engine_.Scenes().FindObject(path);
    if (!target) {
        error = "no object at \"" + path + "\"";
        return false;
    }
    // Tested before the hook is looked at, so a hook is handed only objects that are active
    // together with their parents.
    if (!target->ActiveInHierarchy()) {
        error = "\"" + path + "\" is not active";
        return false;
    }
    if (!pressHook) {
        error = "this build has no UI to press \"" + path + "\" on";
        return false;
    }
    return pressHook(*target, error);
}

bool EngineAutomationHost::Drive(const DriveInput& input, std::string& error) {
    if (!driveHook) {
        error = "this build has no driver input";
        return false;
    }
    return driveHook(input, error);
}

bool EngineAutomationHost::MoveCar(const Platform::Vector3& position,
                                   const Platform::Vector3& rotation, std::string& error) {
    if (!moveHook) {
        error = "this build has no player car to move";
        return false;
    }
    return moveHook(position, rotation, error);
}

bool EngineAutomationHost::SetTimeScale(float scale, std::string& error) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // infinity passes that test and is caught by isfinite.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        error = "time scale must be a number of 0 or more";
        return false;
    }
    Platform::Time::SetTimeScale(scale);
    return true;
}

bool EngineAutomationHost::TapKey(Platform::Key key, std::string&) {
    // Through the event queue like the keyboard's own events, so a recording keeps them.
    Platform::EventQueue& events = engine_.Events();
    // Down goes in before up within the same call, so the queue receives a whole tap and the key
    // is not left held.
    events.Post(Platform::InputEvent::KeyEvent(key, true));
    events.Post(Platform::InputEvent::KeyEvent(key, false));
    return true;
}

bool EngineAutomationHost::Screenshot(const std::string& path, std::string& error) {
    if (!screenshotHook) {
        error = "this build cannot take screenshots (no renderer)";
        return false;
    }
    return screenshotHook(path, error);
}

// Without a hook the state is left as it came, since there is no error to report through here.
void EngineAutomationHost::DescribeState(nlohmann::json& state) {
    if (describeHook)
        describeHook(state);
}

}  // namespace StuntDrive
