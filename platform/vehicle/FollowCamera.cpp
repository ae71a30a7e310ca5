#include "platform/vehicle/FollowCamera.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

FollowCamera::Pose FollowCamera::TargetPose() const {
    const SceneObject* t = target.Get();
    if (!t)
        return {GetTransform().Position(), GetTransform().Forward()};
    const Transform& tt = t->GetTransform();
    // A car under physics is drawn between its last two steps: follow what is drawn, so the
    // camera does not judder against the car at frame rates other than the step rate.
    if (const auto* world = PhysicsWorld::Find(t->GetEngine())) {
        Matrix4 m = world->DrawMatrix(tt);
        return {Vector3(m[3]), glm::normalize(Vector3(m[2]))};
    }
    return {tt.Position(), tt.Forward()};
}

Vector3 FollowCamera::DesiredPosition() const {
    return DesiredFrom(TargetPose());
}

Vector3 FollowCamera::DesiredFrom(const Pose& pose) const {
    if (!target)
        return GetTransform().Position();
    // Behind along the target's heading, flattened so that pitching over a ramp does not
    // swing the camera under the road.
    Vector3 back = -pose.forward;
    back.y = 0;
    float len = glm::length(back);
    back = len > 1e-4f ? back / len : Vector3(0, 0, -1);
    return pose.position + back * distance + Vector3(0, height, 0);
}

void FollowCamera::Snap() {
    if (!target)
        return;
    Pose pose = TargetPose();
    Vector3 look = pose.position + Vector3(0, lookHeight, 0);
    Vector3 p = DesiredFrom(pose);
    GetTransform().SetPositionAndRotation(p, Math::LookRotation(look - p));
}

void FollowCamera::LateUpdate() {
    if (!target)
        return;
    float dt = Time::DeltaTime();
    if (!(dt > 0))
        return;
    Transform& self = GetTransform();
    Pose pose = TargetPose();
    Vector3 desired = DesiredFrom(pose);
    if (glm::distance(self.Position(), desired) > snapDistance) {
        Snap();
        return;
    }
    float follow = 1.0f - std::exp(-followSharpness * dt);
    float turn = 1.0f - std::exp(-turnSharpness * dt);
    Vector3 p = glm::mix(self.Position(), desired, follow);
    Vector3 look = pose.position + Vector3(0, lookHeight, 0);
    Quaternion want = Math::LookRotation(look - p);
    self.SetPositionAndRotation(p, glm::slerp(self.Rotation(), want, turn));
}

}  // namespace Platform
