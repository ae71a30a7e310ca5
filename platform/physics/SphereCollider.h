// SphereCollider: a sphere of `radius` (metres) around `center`, scaled by the largest axis of
// the object's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<SphereCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
};

}  // namespace Platform
