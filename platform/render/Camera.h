// Camera: a perspective view from its object's world pose, looking along its forward (+Z).
// The renderer draws every enabled, active camera in order of `depth` (lowest first);
// Camera::Main() is the first live camera with `isMain` set, else the first live camera.
// Matrices are left-handed (lookAtLH, perspectiveLH) with depth 0..1.
#pragma once

#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // metres
    float farClip = 1000.0f;
    Color clearColor{0.45f, 0.62f, 0.82f, 1.0f};
    bool clearColorBuffer = true;  // false: draws over what earlier cameras drew
    float depth = 0.0f;
    bool isMain = true;

    // The main camera of the live ones, or null.
    static Camera* Main();
    // Every live camera (enabled and active), sorted by depth.
    static std::vector<Camera*> AllLive();

    Matrix4 ViewMatrix() const;
    // `aspect` is width / height.
    Matrix4 ProjectionMatrix(float aspect) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace Platform
