// MeshCollider: static triangle-mesh geometry (roads, ramps, terrain tiles). The triangles are
// given in the object's local space; a mesh on a dynamic body is refused with an error (give
// moving things boxes, spheres or capsules). Kinematic bodies may carry one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class MeshCollider : public Collider {
public:
    // Replaces the triangles (three indices per triangle) and re-reads them at the next step.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<MeshCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    bool IsConcave() const override { return true; }

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace Platform
