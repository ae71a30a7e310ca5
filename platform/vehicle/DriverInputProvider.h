// DriverInputProvider: the player's driver input, fed by named sources (the desktop keyboard,
// gamepad and touch buttons, automation scripts, tests) and read by the player's car every
// physics step. Sources combine: the strongest throttle, brake, boost and handbrake win and the
// steering values add up (then clamp), so a keyboard and a touch button held together behave.
// Every change is raised on `Changed`. Input from outside the program (a keyboard, a gamepad)
// goes in through `Post`, the engine's event queue, so that a journal records it and a replay
// drives the car as the run did.
// An engine service, found (and added on first use) through `Of`.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/vehicle/DriverInput.h"

namespace Platform {

class Engine;

class DriverInputProvider {
public:
    static DriverInputProvider& Of(Engine& engine);
    static DriverInputProvider& Current();

    // Sets what one source holds now (values are clamped into range).
    void Set(std::string_view source, const DriverInput& input);
    // What `source` holds from the next frame on, through the event queue (channel "driver").
    static void Post(Engine& engine, std::string_view source, const DriverInput& input);
    // The source lets go of everything.
    void Release(std::string_view source);
    void ReleaseAll();
    // The combined input of every source.
    const DriverInput& Combined() const { return combined_; }
    // What one source holds (zero when it holds nothing).
    DriverInput SourceInput(std::string_view source) const;
    // Raised with the source and its new input on every change.
    Signal<const std::string&, const DriverInput&>& Changed() { return changed_; }

private:
    void Combine();
    std::vector<std::pair<std::string, DriverInput>> sources_;
    DriverInput combined_;
    Signal<const std::string&, const DriverInput&> changed_;
};

}  // namespace Platform
