// FollowCamera: keeps its object (the camera) behind and above a target, smoothly. While the
// component is disabled nothing moves the camera, so scripts may place it by hand. Smoothing
// counts game time: in slow motion the camera eases in slow motion too, and at time scale 0 it
// holds still. A target that jumps further than `snapDistance` is followed at once. A target
// under physics is followed as it is drawn (interpolated between steps).
#pragma once

#include "platform/engine/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class SceneObject;

class FollowCamera : public Component {
public:
    // Editor fields.
    Ref<SceneObject> target;
    float distance = 6.5f;         // behind the target, metres
    float height = 2.4f;           // above the target, metres
    float lookHeight = 0.9f;       // the point looked at, above the target's origin
    float followSharpness = 5.0f;  // 1/s: how quickly the position closes the gap
    float turnSharpness = 8.0f;    // 1/s: the same for the view direction
    float snapDistance = 40.0f;

    void SetTarget(SceneObject* t) { target = Ref<SceneObject>(t); }
    SceneObject* Target() const { return target.Get(); }
    // Jumps to the resting place behind the target now.
    void Snap();
    // Where the camera settles for the target's current pose.
    Vector3 DesiredPosition() const;

    void LateUpdate() override;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<FollowCamera>& t);

private:
    struct Pose {
        Vector3 position;
        Vector3 forward;
    };
    Pose TargetPose() const;
    Vector3 DesiredFrom(const Pose& pose) const;
};

}  // namespace Platform
