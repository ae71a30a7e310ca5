// SphereCollider: a sphere of `radius` (metres) around `center`, scaled by the largest axis of
// the object's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace Platform {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
};

}  // namespace Platform
