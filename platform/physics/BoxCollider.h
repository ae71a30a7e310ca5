// BoxCollider: an oriented box of `size` (metres, before the object's scale) around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace Platform {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
};

}  // namespace Platform
