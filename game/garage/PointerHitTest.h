// PointerHitTest: answers whether the pointer, at a position in window pixels (origin
// bottom-left, y up), lands on a collider of a given scene object. It is an engine service
// (Engine::AddService<PointerHitTest>) that a front end or a test may install; without one the
// drag falls back to CameraRayHitTest, a ray from the main camera into the physics world.
#pragma once

#include "platform/core/MathUtil.h"

namespace Platform {
class SceneObject;
}

class PointerHitTest {
public:
    virtual ~PointerHitTest() = default;
    // True when the pointer at `pointer` hits a collider of `target` (one on the object itself,
    // or one moving with a rigid body on it) before anything else.
    virtual bool Hits(const Platform::SceneObject& target, const Platform::Vector2& pointer) = 0;
};
