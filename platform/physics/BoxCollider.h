// BoxCollider: an oriented box of `size` (metres, before the object's scale) around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<BoxCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
};

}  // namespace Platform
