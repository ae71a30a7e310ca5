// Script: the automation steps that tests, benchmarks and manual checks play through
// `stuntdrive --script FILE`. A script is a JSON file:
//
//   {"steps": [
//     {"wait": 1.5},                                   seconds of real time
//     {"frames": 10},                                  whole frames
//     {"wait_for": "Canvas/Gameplay"},                 until the object is active (at most 30 s)
//     {"wait_for": {"path": "Canvas/Loading", "active": false, "seconds": 20}}
//     {"press": "Canvas/Menu/PlayButton"},             a UI element by object path
//     {"drive": {"throttle": 1, "steer": -0.5, "brake": 0,
//                "handbrake": false, "boost": false, "seconds": 2}},
//     {"move_car": {"position": [0, 1, 0], "rotation": [0, 90, 0]}},
//     {"move_car": {"to": "Level 1/Start"}},           the pose of an object, by path
//     {"time_scale": 0.5},
//     {"key": "Escape"},                               a key pressed and let go (one frame)
//     {"screenshot": "menu"},                          file name under --screenshot-dir
//     {"dump": "after menu"}                           a labelled state dump into the report
//   ]}
//
// (A bare array of steps is accepted too.) Each step is an object with exactly one verb. Parsing
// checks the whole file first; an error names the file, the step number (from 1), the verb and
// the field, and for a syntax error the byte offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/engine/Input.h"

namespace StuntDrive {

// Driver inputs held for a time; axes from -1 to 1 (throttle and brake from 0 to 1).
struct DriveInput {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    bool handbrake = false;
    bool boost = false;
};

struct ScriptStep {
    enum class Kind {
        Wait,
        Frames,
        WaitFor,
        Press,
        Drive,
        MoveCar,
        TimeScale,
        Key,
        Screenshot,
        Dump
    };
    Kind kind = Kind::Wait;
    double seconds = 0.0;  // Wait, Drive; WaitFor: the longest wait
    bool active = true;    // WaitFor: until the object is active (false: until it is not)
    int64_t frames = 0;    // Frames
    // Press, WaitFor: object path; Screenshot: file name; Dump: label; MoveCar: the object
    // whose pose the car takes (empty: position and rotation)
    std::string text;
    DriveInput drive;                            // Drive
    Platform::Vector3 position{0.0f};            // MoveCar
    Platform::Vector3 rotation{0.0f};            // MoveCar, Euler degrees
    float timeScale = 1.0f;                      // TimeScale
    Platform::Key key = Platform::Key::Unknown;  // Key
};

// The verb of a step kind as scripts spell it ("move_car").
const char* VerbOf(ScriptStep::Kind kind);

struct Script {
    std::string file;
    std::vector<ScriptStep> steps;
};

struct ScriptParse {
    std::optional<Script> script;
    std::string error;  // set when script is empty
};

// Parses script text; `file` is only used in error messages.
ScriptParse ParseScript(std::string_view text, const std::string& file);
// Reads and parses a script file.
ScriptParse LoadScript(const std::string& path);

}  // namespace StuntDrive
