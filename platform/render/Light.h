// Light: a light source at its object's pose. Directional lights shine along the object's
// forward; point and spot lights fall off to nothing at `range` metres; spot lights cover a
// cone of `spotAngle` degrees around forward. The renderer lights with every live light.
#pragma once

#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = false;

    // Every live light (enabled and active), in the order they became live.
    static const std::vector<Light*>& AllLive();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace Platform
