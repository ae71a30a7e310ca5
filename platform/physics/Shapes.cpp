// The shapes of the collider kinds.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {

namespace {

// NaN fails the comparison and infinity fails isfinite, so neither reaches Bullet as a size.
bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}

// Logs the reason under the collider's name and gives back null, so a BuildShape can end with it
// in one statement.
std::unique_ptr<btCollisionShape> Refuse(const Collider& c, const char* what) {
    Log::Error("[physics] " + c.DebugName() + ": " + what + "; it takes no part in physics");
    return nullptr;
}

// Signs are dropped first, so a mirrored axis counts by its size: (-3, 1, 2) gives 3.
float MaxAbs(const Vector3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// A triangle mesh shape that owns its triangles.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // Bullet's mesh shape keeps a bare pointer to the triangles and never frees them. The base is
    // built before `mesh_`, so it takes the pointer while the parameter still owns the mesh; the
    // move leaves the address unchanged.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Bullet takes half extents: size (2, 1, 1) under scale (-3, 1, 1) gives (3, 0.5, 0.5).
    Vector3 half = glm::abs(size * scale) * 0.5f;
    if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) {
        return Refuse(*this, "box size must be above 0 on every axis");
    }
    return std::make_unique<btBoxShape>(BulletConvert::ToBt(half));
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    float r = radius * MaxAbs(scale);
    if (!Positive(r))
        return Refuse(*this, "sphere radius must be above 0");
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    // Must come first, because `direction` indexes `scale` below.
    if (direction < 0 || direction > 2)
        return Refuse(*this, "capsule direction must be 0, 1 or 2");
    float along = std::abs(scale[direction]);
    // The other two axes, wrapped round: direction 2 gives axes 0 and 1. The larger scale wins, as
    // the caps stay round.
    float across =
        std::max(std::abs(scale[(direction + 1) % 3]), std::abs(scale[(direction + 2) % 3]));
    float r = radius * across;
    // `height` includes both caps, while Bullet wants the part between them: height 2 and radius
    // 0.5 leave a cylinder of 1.
    float h = height * along;
    if (!Positive(r))
        return Refuse(*this, "capsule radius must be above 0");
    // The cylinder part; a height shorter than the two caps makes a sphere.
    float cylinder = std::max(h - 2 * r, 0.0f);
    switch (direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    // Stored unchecked; BuildShape tests the counts and indices.
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    SyncPose();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    if (indices_.empty() || indices_.size() % 3 != 0) {
        return Refuse(*this, "a mesh needs three indices per triangle and at least one triangle");
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i < indices_.size(); i += 3) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t index = indices_[i + size_t(k)];
            // One bad index refuses the whole mesh; the triangles gathered so far are freed on
            // return.
            if (index >= vertices_.size()) {
                return Refuse(*this, ("index " + std::to_string(index) + " of triangle " +
                                      std::to_string(i / 3) + " is past the vertices")
                                         .c_str());
            }
            // The scale is baked into the vertices, so another scale needs another shape.
            v[k] = BulletConvert::ToBt(vertices_[index] * scale);
        }
        mesh->addTriangle(v[0], v[1], v[2], false);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace Platform
