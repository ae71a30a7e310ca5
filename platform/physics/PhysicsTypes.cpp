/*
 * Describes the physics components to the type registry. Each Reflect function pairs a text name
 * with a member, or with a getter and setter where storing a value needs more work, and the
 * registration function at the end enters each type under its own name. The four shapes name
 * Collider as their base instead of repeating its settings.
 */
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TypeRegistry.h"

namespace Platform {

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

// Both properties write through SetTriangles, which takes the two lists together, so each setter
// passes the other list along as it currently stands.
void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>()
        .Property(
            "vertices", &MeshCollider::Vertices,
            [](MeshCollider& m, const std::vector<Vector3>& v) { m.SetTriangles(v, m.Indices()); })
        .Property(
            "indices",
            [](const MeshCollider& m) {
                return std::vector<int>(m.Indices().begin(), m.Indices().end());
            },
            [](MeshCollider& m, const std::vector<int>& indices) {
                // The replacement for a negative index is the vertex count at this moment: with 4
                // vertices, -1 becomes 4. Vertices therefore have to be set before indices; with
                // none yet, -1 would become 0, which names a real vertex once some arrive.
                std::vector<uint32_t> out;
                out.reserve(indices.size());
                // A negative index can never name a vertex: it becomes one past them all, which
                // the shape refuses with an error naming the triangle.
                for (int i : indices)
                    out.push_back(i < 0 ? uint32_t(m.Vertices().size()) : uint32_t(i));
                m.SetTriangles(m.Vertices(), std::move(out));
            });
}

// Settings only: velocities, sleep state and pending move targets are left out.
void RigidBody::Reflect(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("interpolate", &RigidBody::interpolate);
}

void RegisterPhysicsTypes() {
    RegisterType<RigidBody>("RigidBody");
    RegisterType<Collider>("Collider");
    RegisterType<BoxCollider>("BoxCollider");
    RegisterType<SphereCollider>("SphereCollider");
    RegisterType<CapsuleCollider>("CapsuleCollider");
    RegisterType<MeshCollider>("MeshCollider");
}

}  // namespace Platform
