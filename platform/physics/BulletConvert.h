// Conversions between the engine's glm types and Bullet's. Both use the same numbers for the same
// pose (Bullet has no handedness of its own), so these are plain copies.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/MathUtil.h"

namespace Platform::BulletConvert {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion ToGlm(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace Platform::BulletConvert
