/*
 * Casts a suspension ray that skips the car's own body, and files the closest hit under a running
 * slot number. The slots match wheel indices only if BeginStep runs before each round of rays and
 * the rays come in wheel order.
 */
#include "platform/vehicle/VehicleRaycaster.h"

#include <btBulletDynamicsCommon.h>

namespace Platform {

namespace {

struct NotSelfCallback : btCollisionWorld::ClosestRayResultCallback {
    NotSelfCallback(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as triggers, must not hold up a wheel.
        if (o == &self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet reports ever closer hits, so the last value kept belongs to the closest one.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const btCollisionObject& self_;
    int child = -1;
};

}  // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    NotSelfCallback cb(from, to, chassis_);
    world_.rayTest(from, to, cb);
    size_t slot = size_t(next_++) % hits_.size();
    // Cleared before the miss returns, so an earlier step's hit does not linger.
    hits_[slot] = nullptr;
    children_[slot] = -1;
    if (!cb.hasHit())
        return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    hits_[slot] = cb.m_collisionObject;
    children_[slot] = cb.child;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace Platform
