/*
 * Keeps one clamped input per named source and rebuilds the combined input whenever one of them
 * changes. Outside input travels as JSON through the engine's event queue: Post writes it, and the
 * handler installed by Of checks it and passes it to Set or Release. Both update the combination
 * before raising the signal, so listeners already read the new total.
 */
#include "platform/vehicle/DriverInputProvider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

namespace {
constexpr const char* kChannel = "driver";

float Clamp(float v, float lo, float hi) {
    // The finite test comes first because std::clamp would pass a NaN straight through.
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
    // The handler is installed only when the service is first added, and it holds a reference to
    // it, so the provider has to outlive the channel's handler.
    auto& provider = engine.AddService(std::make_unique<DriverInputProvider>());
    engine.Events().SetChannelHandler(kChannel, [&provider](const std::string& payload) {
        // With exceptions turned off, bad JSON yields a discarded value, which fails the is_object
        // test below.
        const auto j = nlohmann::json::parse(payload, nullptr, false);
        const bool valid = j.is_object() && j.contains("source") && j["source"].is_string() &&
                           j.contains("input") && j["input"].is_array() && j["input"].size() == 5;
        if (!valid) {
            Log::Error("[driver] not a driver input: " + payload);
            return;
        }
        float v[5] = {};
        // A non-finite value is dumped by Post as null, so it arrives here as 0.
        for (size_t i = 0; i < 5; ++i)
            v[i] = j["input"][i].is_number() ? float(j["input"][i].get<double>()) : 0.0f;
        const DriverInput input{v[0], v[1], v[2], v[3], v[4]};
        const std::string source = j["source"].get<std::string>();
        // All zeros means the source let go, so its entry is removed and not kept as an idle one.
        if (input == DriverInput{})
            provider.Release(source);
        else
            provider.Set(source, input);
    });
    return provider;
}

void DriverInputProvider::Post(Engine& engine, std::string_view source, const DriverInput& in) {
    Of(engine);  // the channel's handler
    const nlohmann::json payload = {{"source", source},
                                    {"input",
                                     {double(in.throttle), double(in.brake), double(in.steer),
                                      double(in.boost), double(in.handbrake)}}};
    engine.Events().Post(InputEvent::ChannelEvent(kChannel, payload.dump()));
}

DriverInputProvider& DriverInputProvider::Current() {
    return Of(*Engine::Current());
}

void DriverInputProvider::Set(std::string_view source, const DriverInput& input) {
    // Clamped before the comparison: a throttle of 1.5 sent twice is stored as 1 and raises the
    // signal once.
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
    // Copied out because erase destroys the stored name, which the signal still needs.
    std::string name = it->first;
    sources_.erase(it);
    Combine();
    changed_.Raise(name, DriverInput{});
}

void DriverInputProvider::ReleaseAll() {
    // The name is copied, since a view into the entry would dangle once Release erases it.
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
        // Opposite full locks cancel to 0; 0.7 and 0.6 sum to 1.3 and are cut to 1 after the loop.
        c.steer += in.steer;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    combined_ = c;
}

}  // namespace Platform
