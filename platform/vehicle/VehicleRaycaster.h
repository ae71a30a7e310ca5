// VehicleRaycaster: the suspension rays of one car. It never hits the car's own body and
// records what each wheel's ray met, since Bullet's raycast vehicle keeps only a placeholder.
// Rays are cast in wheel order once per step; BeginStep resets the count.
#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <array>

class btDynamicsWorld;
class btCollisionObject;

namespace Platform {

class VehicleRaycaster : public btVehicleRaycaster {
public:
    // Made with the Bullet objects of a car, from the same memory (a car put on show then
    // takes nothing from the heap).
    BT_DECLARE_ALIGNED_ALLOCATOR();

    VehicleRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;
    void BeginStep() { next_ = 0; }
    // What the ray of wheel `index` met in this step, or null.
    const btCollisionObject* Hit(int index) const {
        return index >= 0 && index < int(hits_.size()) ? hits_[size_t(index)] : nullptr;
    }
    int HitChild(int index) const { return children_[size_t(index)]; }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    std::array<const btCollisionObject*, 8> hits_{};
    std::array<int, 8> children_{};
    int next_ = 0;
};

}  // namespace Platform
