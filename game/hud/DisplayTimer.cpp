#include "game/hud/DisplayTimer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/flow/Missing.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/Time.h"

namespace {

// A count as NumberFormat::General writes it, without the printf for the whole numbers the
// timer's counts are.
char* WriteCount(char* at, char* end, float value) {
    if (value >= 0.0f && value < 1e6f && value == std::floor(value))
        return std::to_chars(at, end, static_cast<long long>(value)).ptr;
    const std::string general = Platform::NumberFormat::General(double(value));
    const size_t n = std::min(general.size(), size_t(end - at));
    return std::copy_n(general.data(), n, at);
}

}  // namespace

void DisplayTimer::Update() {
    if (miliseconds >= 940) {
        if (seconds >= 60) {
            minutes += 1;
            seconds = 0;
        } else {
            seconds += 1;
        }
        miliseconds = 100;
    }
    miliseconds += Platform::Time::DeltaTime() * 1000;
    if (!timer) {
        // Once: this runs every frame.
        if (!reportedMissing_)
            Game::LogMissing("DisplayTimer.Update", "the timer text of " + GetSceneObject().Path());
        reportedMissing_ = true;
    } else {
        // Every frame: written into a buffer on the stack.
        char text[96];
        char* const end = text + sizeof text;
        char* at = WriteCount(text, end, minutes);
        *at++ = ':';
        at = WriteCount(at, end, seconds);
        *at++ = ':';
        at = std::to_chars(at, end, static_cast<long long>(miliseconds)).ptr;
        timer->SetText(std::string_view(text, size_t(at - text)));
    }
}
