// BulletCore: the Bullet objects behind a PhysicsWorld, in construction order. Private to the
// physics package.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Platform {

// Tags in btCollisionObject::getUserIndex, telling what getUserPointer holds.
inline constexpr int kColliderTag = 1;  // a Collider (static geometry or a probe)
inline constexpr int kBodyTag = 2;      // a RigidBody (compound of its solid colliders)

// The solver with room for a busy step made up front (a car in a pile of props: hundreds of
// contacts), so its working arrays do not grow in the middle of play.
class RoomySolver : public btSequentialImpulseConstraintSolver {
public:
    RoomySolver() {
        constexpr int kContacts = 512;
        m_tmpSolverBodyPool.reserve(128);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(kContacts);
        m_tmpSolverNonContactConstraintPool.reserve(64);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderNonContactConstraintPool.reserve(64);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpConstraintSizesPool.reserve(64);
    }
};

struct BulletCore {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    RoomySolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace Platform
