// ScriptRunner: plays a Script against a running engine, a step at a time, between frames.
// Waits and drives count real time (in a headless run, 1/60 s per frame), so a script that sets
// the time scale to 0 still moves on. Every dump goes into the report with the frame, game and
// real time, time scale, cash, every preference value, the game's own state (screens, vehicle)
// and the log lines written since the previous dump, with "stateHash", a hash of all but the
// label and the log (a replayed run ends with the recorded run's hash). A step that cannot be
// carried out stops the script with an error naming the step; the report says so.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "apps/stuntdrive/AutomationHost.h"
#include "apps/stuntdrive/Script.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

class ScriptRunner {
public:
    // `screenshotDir` is where screenshot steps write (empty: the current folder).
    ScriptRunner(Platform::Engine& engine, AutomationHost& host, Script script,
                 std::string screenshotDir);

    // Runs every step that is due now; call it before each frame. False once the script has
    // ended or failed.
    bool BeforeFrame();
    bool Finished() const { return finished_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    // The report so far: {"script", "result", "error", "frames", "dumps": [...]}.
    nlohmann::json Report() const;
    // Writes the report to `path` (see WriteOutputFile: a regular file is replaced whole through
    // a temporary file and a rename, a symlink or a device written through); false with an error
    // line if it cannot. Text that is not UTF-8 goes in as U+FFFD.
    bool WriteReport(const std::string& path) const;

    // Adds a section of its own to the report (the autopilot's milestones, the cash ledger).
    void Attach(const std::string& key, nlohmann::json value) { extra_[key] = std::move(value); }

    // One state dump as the report holds it (takes the log lines written since the last).
    nlohmann::json Dump(const std::string& label);
    // The dump's state alone (frame, times, cash, preferences, screens, car), no label, log or
    // hash; takes nothing from the log.
    nlohmann::json Snapshot();
    // Adds a dump to the report (as a dump step does).
    void AddDump(const std::string& label) { dumps_.push_back(Dump(label)); }

private:
    // Starts step `next_`; true when it is done at once and the next can start this frame.
    bool Begin(const ScriptStep& step);
    void Fail(const ScriptStep& step, const std::string& why);

    Platform::Engine& engine_;
    AutomationHost& host_;
    Script script_;
    std::string screenshotDir_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitUntil_ = 0.0;  // real time
    int64_t waitFrames_ = 0;  // frames still to run
    bool driving_ = false;
    bool finished_ = false;
    std::string error_;
    nlohmann::json dumps_ = nlohmann::json::array();
    nlohmann::json extra_ = nlohmann::json::object();
};

}  // namespace StuntDrive
