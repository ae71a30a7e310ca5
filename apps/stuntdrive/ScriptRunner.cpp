/*
 * Plays the steps of a script through the host, one after another, and builds the JSON report of
 * the run. BeforeFrame starts steps with Begin until one has to wait, then returns true so that a
 * frame can run; later calls test that wait before going on. All through a wait next_ stays on the
 * current step, while waiting_, waitUntil_ and waitFrames_ hold its progress. A failure sets
 * error_ and finished_, which ends the loop. Dumps collected on the way and sections attached from
 * outside go into Report.
 */
#include "apps/stuntdrive/ScriptRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/state/GlobalManager.h"
#include "platform/core/JsonFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace StuntDrive {

using nlohmann::json;
using namespace Platform;

// The engine and the host are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, AutomationHost& host, Script script,
                           std::string screenshotDir)
    : engine_(engine),
      host_(host),
      script_(std::move(script)),
      screenshotDir_(std::move(screenshotDir)) {}

// Takes the step number from next_, so it has to be called before next_ moves on. A non-empty
// error_ is what Failed() goes by.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& why) {
    error_ = script_.file + ": step " + std::to_string(next_ + 1) + " (" + VerbOf(step.kind) +
             "): " + why;
    Log::Error("[script] " + error_);
    finished_ = true;
}

// False means that the step has set waiting_ and BeforeFrame must see it through. A failed step
// returns true as well; the caller tells the two apart by finished_.
bool ScriptRunner::Begin(const ScriptStep& step) {
    std::string why;
    switch (step.kind) {
        case ScriptStep::Kind::Wait:
            waiting_ = true;
            waitUntil_ = engine_.GetTimeState().unscaledTime + step.seconds;
            return false;
        case ScriptStep::Kind::Frames:
            // With 10, ten calls of BeforeFrame return true and the eleventh goes on to the next
            // step. With 0 the step ends within the same call.
            waitFrames_ = step.frames;
            waiting_ = true;
            return false;
        case ScriptStep::Kind::WaitFor:
            waiting_ = true;
            waitUntil_ = engine_.GetTimeState().unscaledTime + step.seconds;
            return false;
        case ScriptStep::Kind::Press:
            if (!host_.Press(step.text, why))
                Fail(step, why);
            return true;
        case ScriptStep::Kind::Drive:
            if (!host_.Drive(step.drive, why)) {
                Fail(step, why);
                return true;
            }
            // Makes BeforeFrame let go of the controls when this wait ends; the other kinds of
            // wait leave them alone.
            driving_ = true;
            waiting_ = true;
            waitUntil_ = engine_.GetTimeState().unscaledTime + step.seconds;
            return false;
        case ScriptStep::Kind::MoveCar: {
            Vector3 position = step.position, rotation = step.rotation;
            // Looked up when the step starts, so the car gets the pose the object has at that
            // moment.
            if (!step.text.empty()) {
                SceneObject* to = engine_.Scenes().FindObject(step.text);
                if (!to) {
                    Fail(step, "no object at \"" + step.text + "\" to move the car to");
                    return true;
                }
                position = to->GetTransform().Position();
                rotation = Math::ToEuler(to->GetTransform().Rotation());
            }
            if (!host_.MoveCar(position, rotation, why))
                Fail(step, why);
            return true;
        }
        case ScriptStep::Kind::TimeScale:
            if (!host_.SetTimeScale(step.timeScale, why))
                Fail(step, why);
            return true;
        case ScriptStep::Kind::Key:
            if (!host_.TapKey(step.key, why))
                Fail(step, why);
            return true;
        case ScriptStep::Kind::Screenshot: {
            std::filesystem::path dir = screenshotDir_.empty() ? "." : screenshotDir_;
            // "menu" and "menu.png" both end up as menu.png.
            std::string name = step.text.ends_with(".png") ? step.text : step.text + ".png";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            if (!host_.Screenshot((dir / name).string(), why))
                Fail(step, why);
            return true;
        }
        case ScriptStep::Kind::Dump:
            AddDump(step.text);
            return true;
    }
    return true;
}

// Loops so that steps which are done at once, such as a press followed by a dump, run in front of
// the same frame. After the end or a failure, further calls return false without doing anything.
bool ScriptRunner::BeforeFrame() {
    while (!finished_) {
        if (waiting_) {
            const ScriptStep& step = script_.steps[next_];
            if (step.kind == ScriptStep::Kind::Frames) {
                if (waitFrames_ > 0) {
                    --waitFrames_;
                    return true;  // one more frame runs
                }
            } else if (step.kind == ScriptStep::Kind::WaitFor) {
                SceneObject* o = engine_.Scenes().FindObject(step.text);
                // A missing object counts as inactive, so a wait with `active` false ends when the
                // object is gone as well as when it is switched off.
                const bool up = o && o->ActiveInHierarchy();
                if (up != step.active) {
                    // The small margin absorbs rounding in the summed frame times, which could
                    // otherwise cost one frame more than asked for.
                    if (engine_.GetTimeState().unscaledTime + 1e-9 < waitUntil_)
                        return true;
                    waiting_ = false;
                    Fail(step, "\"" + step.text + "\" was " + (step.active ? "not" : "still") +
                                   " active after " + NumberFormat::General(float(step.seconds)) +
                                   " s");
                    return false;
                }
            } else if (engine_.GetTimeState().unscaledTime + 1e-9 < waitUntil_) {
                return true;
            }
            waiting_ = false;
            if (driving_) {
                driving_ = false;
                std::string why;
                host_.Drive(DriveInput{}, why);  // let go of the controls
            }
            ++next_;
            continue;
        }
        if (next_ >= script_.steps.size()) {
            finished_ = true;
            break;
        }
        // A failed step leaves next_ where it is, so "stepsDone" counts the steps before it.
        if (Begin(script_.steps[next_]) && !finished_)
            ++next_;
    }
    return false;
}

json ScriptRunner::Dump(const std::string& label) {
    json d = Snapshot();
    d["label"] = label;
    json log = json::array();
    for (const LogEntry& e : engine_.GetLogger().TakeNew()) {
        log.push_back({{"level", LogLevelName(e.level)}, {"message", e.message}});
    }
    // Everything but the label and the log, hashed: two runs that end alike have equal hashes.
    json hashed = d;
    // The log needs no erasing: it is put into `d` after this copy was taken.
    hashed.erase("label");
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    // Read as unsigned char, since a signed byte above 127 would be widened with its sign and
    // change the upper bits of the hash.
    for (unsigned char c : DumpJson(hashed)) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Room for 16 hex digits and the closing NUL; zero padding keeps the length the same for small
    // values.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    d["stateHash"] = hex;
    d["log"] = log;
    return d;
}

json ScriptRunner::Snapshot() {
    const TimeState& t = engine_.GetTimeState();
    json d;
    d["frame"] = t.frameCount;
    d["time"] = t.gameTime;
    d["unscaledTime"] = t.unscaledTime;
    d["timeScale"] = t.timeScale;
    d["cash"] = Global::GlobalManager::Cash();
    json prefs = json::object();
    for (const auto& entry : engine_.GetPrefs().All()) {
        json& slot = prefs[entry.first];
        // Stores whichever type the preference holds as the matching JSON value, without a case
        // for each type here.
        std::visit([&](const auto& v) { slot = v; }, entry.second);
    }
    d["prefs"] = prefs;
    json state = json::object();
    host_.DescribeState(state);
    d["state"] = state;
    return d;
}

// May be called in mid-run, when the result is "running". Failure is tested first because a failed
// script is also finished. Attached sections are copied last, so one that shares a key with a
// field above replaces it.
json ScriptRunner::Report() const {
    json r;
    r["script"] = script_.file;
    r["result"] = Failed() ? "failed" : finished_ ? "finished" : "running";
    r["error"] = error_;
    r["frames"] = engine_.GetTimeState().frameCount;
    r["stepsDone"] = next_;
    r["dumps"] = dumps_;
    for (const auto& [key, value] : extra_.items())
        r[key] = value;
    return r;
}

// A failure to write is logged and returned but leaves error_ alone, so the outcome of the script
// itself does not change.
bool ScriptRunner::WriteReport(const std::string& path) const {
    const std::string text = DumpJson(Report(), 2) + "\n";
    std::string error;
    if (!WriteOutputFile(path, text, error)) {
        Log::Error("[script] cannot write the report: " + error);
        return false;
    }
    return true;
}

}  // namespace StuntDrive
