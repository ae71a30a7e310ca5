/*
 * Packs each end value into a Vector4 and hands it to the current engine's TweenSystem. The kind
 * decides what the target is later cast to, so transform tweens pass the transform's scene object,
 * while anchored position and alpha pass the component itself.
 */
#include "platform/tween/Tweens.h"

#include "platform/engine/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

Tween Tweens::AnchorPos(RectTransform& target, const Vector2& end, float duration, bool snapping) {
    return TweenSystem::Current()
        .Create(TweenKind::AnchorPos, target, Vector4(end, 0, 0), duration)
        .SetSnapping(snapping);
}

Tween Tweens::Move(Transform& target, const Vector3& end, float duration, bool snapping) {
    return TweenSystem::Current()
        .Create(TweenKind::Move, target.GetSceneObject(), Vector4(end, 0), duration)
        .SetSnapping(snapping);
}

Tween Tweens::Rotate(Transform& target, const Vector3& endDegrees, float duration) {
    // A quaternion holds no whole turns, so an end of 370 degrees is the same as 10.
    Quaternion q = Math::FromEuler(endDegrees);
    return TweenSystem::Current().Create(TweenKind::Rotate, target.GetSceneObject(),
                                         Vector4(q.x, q.y, q.z, q.w), duration);
}

Tween Tweens::RotateBy(Transform& target, const Vector3& axis, float degrees, float duration) {
    // The angle travels unreduced, so 720 degrees makes two full turns.
    return TweenSystem::Current().Create(TweenKind::RotateBy, target.GetSceneObject(),
                                         Vector4(axis, degrees), duration);
}

Tween Tweens::Scale(Transform& target, float end, float duration) {
    return TweenSystem::Current().Create(TweenKind::Scale, target.GetSceneObject(),
                                         Vector4(end, end, end, 0), duration);
}

Tween Tweens::Fade(CanvasGroup& target, float end, float duration) {
    // The end is not clamped here but on each write, so a linear fade from 0 to 2 is fully opaque
    // halfway.
    return TweenSystem::Current().Create(TweenKind::Alpha, target, Vector4(end, 0, 0, 0), duration);
}

}  // namespace Platform
