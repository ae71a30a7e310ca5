// BulletCore: the Bullet objects behind a PhysicsWorld, in construction order. Private to the
// physics package.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Platform {

// Tags in btCollisionObject::getUserIndex, telling what getUserPointer holds.
inline constexpr int kColliderTag = 1;  // a Collider (static geometry or a probe)
inline constexpr int kBodyTag = 2;      // a RigidBody (compound of its solid colliders)

struct BulletCore {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace Platform
