/*
 * Gives access to the TimeState of the current engine, fetched afresh through State() on each
 * call. With no current engine, one static fallback serves instead, at time scale 1 until someone
 * sets it.
 */
#include "platform/engine/Time.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

TimeState& Time::State() {
    Engine* engine = Engine::Current();
    if (engine)
        return engine->GetTimeState();
    static TimeState fallback;
    return fallback;
}

float Time::DeltaTime() {
    const TimeState& t = State();
    // With a stored frame delta of 0.05, code inside a fixed step still gets 0.02.
    return t.inFixedStep ? FixedDeltaTime() : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::GameTime() {
    return State().gameTime;
}
double Time::UnscaledTime() {
    return State().unscaledTime;
}
double Time::FixedTime() {
    return State().fixedTime;
}
float Time::TimeScale() {
    return State().timeScale;
}
float Time::MaximumDeltaTime() {
    return State().maximumDeltaTime;
}
int64_t Time::FrameCount() {
    return State().frameCount;
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("[time] refused time scale " + std::to_string(scale) +
                   ": it must be a finite value of 0 or more");
        return;
    }
    State().timeScale = scale;
}

}  // namespace Platform
