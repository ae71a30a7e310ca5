/*
 * Turns the JSON text of an automation script into a list of typed steps, or into one error
 * message that says where the text went wrong. LoadScript reads a file and hands it to
 * ParseScript, which unwraps the optional outer object and sends the elements one by one through
 * ParseStep; that finds the verb in a table and passes its value to the checks for that kind. A
 * Checker made for the step does the type and range tests and keeps the first message. Parsing
 * stops at the first bad step, so a caller gets the whole list or no script at all.
 */
#include "apps/stuntdrive/Script.h"

#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"

namespace StuntDrive {

using nlohmann::json;

namespace {

// Ties the spelling of a verb to its step kind. The one table serves parsing, the list in error
// messages and VerbOf, so a new kind needs a row here as well as a case in ParseStep.
struct Verb {
    const char* name;
    ScriptStep::Kind kind;
};
constexpr Verb kVerbs[] = {
    {"wait", ScriptStep::Kind::Wait},
    {"frames", ScriptStep::Kind::Frames},
    {"wait_for", ScriptStep::Kind::WaitFor},
    {"press", ScriptStep::Kind::Press},
    {"drive", ScriptStep::Kind::Drive},
    {"move_car", ScriptStep::Kind::MoveCar},
    {"time_scale", ScriptStep::Kind::TimeScale},
    {"key", ScriptStep::Kind::Key},
    {"screenshot", ScriptStep::Kind::Screenshot},
    {"dump", ScriptStep::Kind::Dump},
};

// Joins the names in table order; the separator is left out while `out` is still empty, which
// gives "wait, frames, wait_for" and so on.
std::string VerbList() {
    std::string out;
    for (const Verb& v : kVerbs)
        out += std::string(out.empty() ? "" : ", ") + v.name;
    return out;
}

// Collects the first error with its place: "FILE: step N (verb): field \"f\" ...".
class Checker {
public:
    // Keeps a reference to `file`, not a copy, so that string must outlive the checker. The verb
    // is held by value.
    Checker(const std::string& file, size_t index, std::string verb)
        : file_(file), index_(index), verb_(std::move(verb)) {}

    // The index counts from 0 and the message from 1: index 2 with the verb "press" reads "FILE:
    // step 3 (press)".
    std::string Where() const {
        return file_ + ": step " + std::to_string(index_ + 1) + " (" + verb_ + ")";
    }
    // Returns false in every case, so that a check can report and leave in one statement. Once a
    // message is set, later calls leave it as it is.
    bool Fail(const std::string& what) {
        if (error.empty())
            error = Where() + ": " + what;
        return false;
    }
    // Both bounds are allowed values, and whole numbers pass as well as fractions. `out` is
    // written only on success, so a default put there beforehand survives a failed check.
    bool Number(const json& j, const std::string& field, double lo, double hi, double& out) {
        if (!j.is_number())
            return Fail("field \"" + field + "\" must be a number");
        double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream range;
            range << "field \"" << field << "\" must be from " << lo << " to " << hi;
            return Fail(range.str());
        }
        out = v;
        return true;
    }
    // Refusing the empty string matters for move_car: ScriptRunner takes an empty `text` there to
    // mean that the step carries its own position and rotation.
    bool Text(const json& j, const std::string& field, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty()) {
            return Fail("field \"" + field + "\" must be a non-empty string");
        }
        out = j.get<std::string>();
        return true;
    }
    // Components are stored as they pass, so a failure at index 1 leaves out[0] already changed;
    // callers give up the step on false. The message names the element, as in "position[1]".
    bool Vector(const json& j, const std::string& field, Platform::Vector3& out) {
        if (!j.is_array() || j.size() != 3) {
            return Fail("field \"" + field + "\" must be an array of 3 numbers");
        }
        for (int i = 0; i < 3; ++i) {
            double v = 0;
            if (!Number(j[size_t(i)], field + "[" + std::to_string(i) + "]", -1e6, 1e6, v)) {
                return false;
            }
            out[i] = float(v);
        }
        return true;
    }
    bool Flag(const json& j, const std::string& field, bool& out) {
        if (!j.is_boolean())
            return Fail("field \"" + field + "\" must be true or false");
        out = j.get<bool>();
        return true;
    }
    std::string error;

private:
    const std::string& file_;
    size_t index_;
    std::string verb_;
};

constexpr double kLongest = 24.0 * 3600.0;  // a day of game time is more than any script needs

// Inputs that are left out keep the zero or false they have in a new step; `seconds` alone is
// required. An empty object therefore gets through the loop and fails on the missing field after
// it.
bool ParseDrive(const json& body, Checker& c, ScriptStep& step) {
    if (!body.is_object())
        return c.Fail("the value must be an object of driver inputs");
    for (auto it = body.begin(); it != body.end(); ++it) {
        const std::string& k = it.key();
        double v = 0;
        bool ok = true;
        if (k == "throttle") {
            // The comma makes the assignment run even after a failed check. `v` is still 0 then,
            // and the step is given up at the end of the loop body.
            ok = c.Number(*it, k, 0, 1, v), step.drive.throttle = float(v);
        } else if (k == "brake") {
            ok = c.Number(*it, k, 0, 1, v), step.drive.brake = float(v);
        } else if (k == "steer") {
            ok = c.Number(*it, k, -1, 1, v), step.drive.steer = float(v);
        } else if (k == "seconds") {
            ok = c.Number(*it, k, 0, kLongest, step.seconds);
        } else if (k == "handbrake") {
            ok = c.Flag(*it, k, step.drive.handbrake);
        } else if (k == "boost") {
            ok = c.Flag(*it, k, step.drive.boost);
        } else {
            return c.Fail("unknown field \"" + k +
                          "\" (expected throttle, brake, steer, handbrake, boost, seconds)");
        }
        if (!ok)
            return false;
    }
    if (!body.contains("seconds"))
        return c.Fail("field \"seconds\" is missing");
    return true;
}

// Takes either "position" with an optional "rotation", or "to" alone. The loop checks each field
// by itself, and which fields may stand together is judged afterwards. A rotation that is left out
// stays at zero; a rotation alone is refused because the position is missing.
bool ParseMoveCar(const json& body, Checker& c, ScriptStep& step) {
    if (!body.is_object())
        return c.Fail("the value must be an object with position, rotation (or to)");
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == "position") {
            if (!c.Vector(*it, "position", step.position))
                return false;
        } else if (it.key() == "rotation") {
            if (!c.Vector(*it, "rotation", step.rotation))
                return false;
        } else if (it.key() == "to") {
            if (!c.Text(*it, "to", step.text))
                return false;
        } else {
            return c.Fail("unknown field \"" + it.key() +
                          "\" (expected position, rotation, or to)");
        }
    }
    if (body.contains("to") && (body.contains("position") || body.contains("rotation")))
        return c.Fail("field \"to\" names the pose: it goes without position and rotation");
    if (!body.contains("position") && !body.contains("to"))
        return c.Fail("field \"position\" is missing");
    return true;
}

// The keys a script can press, by the names it spells them with.
struct KeyName {
    const char* name;
    Platform::Key key;
};
constexpr KeyName kKeys[] = {
    {"Escape", Platform::Key::Escape}, {"Return", Platform::Key::Return},
    {"Space", Platform::Key::Space},   {"W", Platform::Key::W},
    {"A", Platform::Key::A},           {"S", Platform::Key::S},
    {"D", Platform::Key::D},           {"Up", Platform::Key::Up},
    {"Down", Platform::Key::Down},     {"Left", Platform::Key::Left},
    {"Right", Platform::Key::Right},   {"LeftShift", Platform::Key::LeftShift},
    {"P", Platform::Key::P},           {"R", Platform::Key::R},
    {"M", Platform::Key::M},
};

// Names must match exactly, case included, so "escape" is refused. The list for the error message
// grows during the search and is complete just when no name has matched, which is when it is
// needed.
bool ParseKey(const json& body, Checker& c, ScriptStep& step) {
    std::string name;
    if (!c.Text(body, "key", name))
        return false;
    std::string names;
    for (const KeyName& k : kKeys) {
        if (name == k.name) {
            step.key = k.key;
            return true;
        }
        names += std::string(names.empty() ? "" : ", ") + k.name;
    }
    return c.Fail("unknown key \"" + name + "\" (expected one of " + names + ")");
}

// Seconds a wait_for step may take when the script gives no limit of its own.
constexpr double kWaitForDefault = 30.0;

// "PATH" or {"path": PATH, "active": bool, "seconds": s}.
bool ParseWaitFor(const json& body, Checker& c, ScriptStep& step) {
    // Set before the fields are read, so that a "seconds" field can replace it. With the 0 of a
    // new step, the wait would give up at its first check unless the object was already in the
    // wanted state.
    step.seconds = kWaitForDefault;
    if (body.is_string())
        return c.Text(body, "wait_for", step.text);
    if (!body.is_object())
        return c.Fail("the value must be an object path or an object with path, active, seconds");
    for (auto it = body.begin(); it != body.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "path")
            ok = c.Text(*it, k, step.text);
        else if (k == "active")
            ok = c.Flag(*it, k, step.active);
        else if (k == "seconds")
            ok = c.Number(*it, k, 0, kLongest, step.seconds);
        else
            return c.Fail("unknown field \"" + k + "\" (expected path, active, seconds)");
        if (!ok)
            return false;
    }
    if (!body.contains("path"))
        return c.Fail("field \"path\" is missing");
    return true;
}

// On false, `error` holds the message and `step` may be half filled. A step that passes has its
// kind set and just the fields that kind uses; the others keep their defaults.
bool ParseStep(const json& j, const std::string& file, size_t index, ScriptStep& step,
               std::string& error) {
    if (!j.is_object() || j.size() != 1) {
        error = file + ": step " + std::to_string(index + 1) +
                ": a step must be an object with exactly one of " + VerbList();
        return false;
    }
    // The size test above guarantees one member, so the first one is the verb with its value.
    const std::string verb = j.begin().key();
    const json& body = j.begin().value();
    const Verb* found = nullptr;
    for (const Verb& v : kVerbs) {
        if (verb == v.name)
            found = &v;
    }
    Checker c(file, index, verb);
    if (!found) {
        error = file + ": step " + std::to_string(index + 1) + ": unknown step \"" + verb +
                "\" (expected one of " + VerbList() + ")";
        return false;
    }
    step.kind = found->kind;
    double v = 0;
    bool ok = true;
    switch (step.kind) {
        case ScriptStep::Kind::Wait:
            ok = c.Number(body, verb, 0, kLongest, step.seconds);
            break;
        case ScriptStep::Kind::Frames:
            // The tests run left to right, so the value is read as an integer only when it is one;
            // 10.0 is a floating-point number to the parser and is refused. The upper bound is
            // 86400 * 60 = 5184000 frames, a day at 60 frames a second.
            if (!body.is_number_integer() || body.get<int64_t>() < 0 ||
                body.get<int64_t>() > int64_t(kLongest * 60)) {
                ok = c.Fail("field \"frames\" must be a whole number from 0 to " +
                            std::to_string(int64_t(kLongest * 60)));
            } else {
                step.frames = body.get<int64_t>();
            }
            break;
        case ScriptStep::Kind::Press:
        case ScriptStep::Kind::Screenshot:
        case ScriptStep::Kind::Dump:
            ok = c.Text(body, verb, step.text);
            break;
        case ScriptStep::Kind::Drive:
            ok = ParseDrive(body, c, step);
            break;
        case ScriptStep::Kind::WaitFor:
            ok = ParseWaitFor(body, c, step);
            break;
        case ScriptStep::Kind::MoveCar:
            ok = ParseMoveCar(body, c, step);
            break;
        case ScriptStep::Kind::TimeScale:
            // Zero is accepted: the runner's waits count real time, so later steps still come due
            // while game time stands still.
            ok = c.Number(body, verb, 0, 100, v);
            step.timeScale = float(v);
            break;
        case ScriptStep::Kind::Key:
            ok = ParseKey(body, c, step);
            break;
    }
    // Runs after the general text check, on a name known to be non-empty. The explicit length 3
    // keeps the NUL in the searched set; a view made from the literal alone would end before it.
    // The test for a leading dot also turns away "." and "..".
    if (ok && step.kind == ScriptStep::Kind::Screenshot &&
        (step.text.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
         step.text.starts_with("."))) {
        // A bare file name: it is written under --screenshot-dir and nowhere else (and a NUL
        // would cut it short where the file is made).
        ok = c.Fail("field \"screenshot\" must be a plain file name, not a path");
    }
    if (!ok)
        error = c.error;
    return ok;
}

}  // namespace

// Reads the table the other way round, for messages about a step that is already parsed. A kind
// without a row gives "?".
const char* VerbOf(ScriptStep::Kind kind) {
    for (const Verb& v : kVerbs) {
        if (v.kind == kind)
            return v.name;
    }
    return "?";
}

// `steps` points into `doc`, at the array inside the object or at the bare array itself, so
// nothing is copied. result.script is filled last, after every step has passed, which keeps a
// script and an error from being set together. An empty array gives a valid script without steps.
ScriptParse ParseScript(std::string_view text, const std::string& file) {
    ScriptParse result;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so it has to be caught first; the general
        // handler has no byte offset to report.
        result.error = file + ": not valid JSON at byte " + std::to_string(e.byte) + ": " +
                       std::string(e.what());
        return result;
    } catch (const json::exception& e) {
        // Well-formed text the parser still refuses, such as a number beyond a double's range.
        result.error = file + ": not valid JSON: " + std::string(e.what());
        return result;
    }
    const json* steps = &doc;
    if (doc.is_object()) {
        if (!doc.contains("steps") || doc.size() != 1) {
            result.error = file + ": a script is an object with one field \"steps\" (an array)";
            return result;
        }
        // The field is known to exist by now. On a non-const object operator[] would add a null
        // member for a missing key.
        steps = &doc["steps"];
    }
    if (!steps->is_array()) {
        result.error = file + ": \"steps\" must be an array of steps";
        return result;
    }
    Script script;
    script.file = file;
    for (size_t i = 0; i < steps->size(); ++i) {
        ScriptStep step;
        if (!ParseStep((*steps)[i], file, i, step, result.error))
            return result;
        script.steps.push_back(std::move(step));
    }
    result.script = std::move(script);
    return result;
}

// A file that cannot be read comes back in the same form as one that cannot be parsed, with the
// reader's own message. The path also serves as the file name in parse errors.
ScriptParse LoadScript(const std::string& path) {
    std::string text, error;
    if (!Platform::ReadFileText(path, text, error)) {
        ScriptParse result;
        result.error = error;
        return result;
    }
    return ParseScript(text, path);
}

}  // namespace StuntDrive
