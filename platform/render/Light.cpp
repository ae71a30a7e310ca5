/*
 * Keeps the list of live lights: OnEnable appends and OnDisable erases. AllLive hands out that
 * list itself, not a copy, so it changes under a caller as lights come and go.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace Platform {

namespace {
std::vector<Light*>& Live() {
    // Built on first use.
    static std::vector<Light*> live;
    return live;
}
}  // namespace

const std::vector<Light*>& Light::AllLive() {
    return Live();
}

void Light::OnEnable() {
    Live().push_back(this);
}

void Light::OnDisable() {
    std::erase(Live(), this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows);
}

}  // namespace Platform
