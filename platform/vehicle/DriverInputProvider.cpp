#include "platform/vehicle/DriverInputProvider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace Platform {

namespace {
float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}
}  // namespace

DriverInput DriverInput::Clamped() const {
    return {Clamp(throttle, 0, 1), Clamp(brake, 0, 1), Clamp(steer, -1, 1), Clamp(boost, 0, 1),
            Clamp(handbrake, 0, 1)};
}

DriverInputProvider& DriverInputProvider::Of(Engine& engine) {
    if (auto* p = engine.GetService<DriverInputProvider>())
        return *p;
    return engine.AddService(std::make_unique<DriverInputProvider>());
}

DriverInputProvider& DriverInputProvider::Current() {
    return Of(*Engine::Current());
}

void DriverInputProvider::Set(std::string_view source, const DriverInput& input) {
    DriverInput clamped = input.Clamped();
    auto it = std::find_if(sources_.begin(), sources_.end(),
                           [&](const auto& s) { return s.first == source; });
    if (it == sources_.end()) {
        sources_.emplace_back(std::string(source), clamped);
    } else if (it->second == clamped) {
        return;
    } else {
        it->second = clamped;
    }
    Combine();
    changed_.Raise(std::string(source), clamped);
}

void DriverInputProvider::Release(std::string_view source) {
    auto it = std::find_if(sources_.begin(), sources_.end(),
                           [&](const auto& s) { return s.first == source; });
    if (it == sources_.end())
        return;
    std::string name = it->first;
    sources_.erase(it);
    Combine();
    changed_.Raise(name, DriverInput{});
}

void DriverInputProvider::ReleaseAll() {
    while (!sources_.empty())
        Release(std::string(sources_.back().first));
}

DriverInput DriverInputProvider::SourceInput(std::string_view source) const {
    for (auto& s : sources_) {
        if (s.first == source)
            return s.second;
    }
    return {};
}

void DriverInputProvider::Combine() {
    DriverInput c;
    for (auto& [name, in] : sources_) {
        c.throttle = std::max(c.throttle, in.throttle);
        c.brake = std::max(c.brake, in.brake);
        c.boost = std::max(c.boost, in.boost);
        c.handbrake = std::max(c.handbrake, in.handbrake);
        c.steer += in.steer;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    combined_ = c;
}

}  // namespace Platform
