// CapsuleCollider: a capsule of `radius` and total `height` (tip to tip, metres) around
// `center`, along the local axis `direction` (0 = X, 1 = Y, 2 = Z).
#pragma once

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
};

}  // namespace Platform
