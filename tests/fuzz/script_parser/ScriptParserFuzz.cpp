// Feeds arbitrary bytes to the automation script parser. Whatever the text, the parser answers
// with a script or with an error naming the file, and a script it accepts holds only steps the
// runner can carry out (values in their documented ranges).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "apps/stuntdrive/Script.h"

using StuntDrive::ScriptStep;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool Finite(const Platform::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckStep(const ScriptStep& s) {
    Require(std::isfinite(s.seconds) && s.seconds >= 0);
    switch (s.kind) {
        case ScriptStep::Kind::Frames:
            Require(s.frames >= 0);
            break;
        case ScriptStep::Kind::Press:
        case ScriptStep::Kind::Dump:
            Require(!s.text.empty());
            break;
        case ScriptStep::Kind::Screenshot:
            Require(!s.text.empty() && s.text.find('/') == std::string::npos &&
                    s.text.find('\\') == std::string::npos && s.text[0] != '.');
            break;
        case ScriptStep::Kind::Drive:
            Require(s.drive.throttle >= 0 && s.drive.throttle <= 1);
            Require(s.drive.brake >= 0 && s.drive.brake <= 1);
            Require(s.drive.steer >= -1 && s.drive.steer <= 1);
            break;
        case ScriptStep::Kind::MoveCar:
            Require(Finite(s.position) && Finite(s.rotation));
            break;
        case ScriptStep::Kind::TimeScale:
            Require(std::isfinite(s.timeScale) && s.timeScale >= 0);
            break;
        case ScriptStep::Kind::Wait:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StuntDrive::ScriptParse parsed = StuntDrive::ParseScript(text, "fuzz.json");
    if (!parsed.script) {
        Require(parsed.error.starts_with("fuzz.json: "));
        return 0;
    }
    Require(parsed.error.empty());
    for (const ScriptStep& step : parsed.script->steps)
        CheckStep(step);
    return 0;
}
