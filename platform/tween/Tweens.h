// Tweens: the factories of the tweening library. Each starts a tween on the current engine's
// TweenSystem and returns its handle (see Tween.h for delays, easing, loops and callbacks).
// Start values are read from the target when the tween starts playing.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/tween/Tween.h"

namespace Platform {

class RectTransform;
class Transform;
class CanvasGroup;

class Tweens {
public:
    // Anchored position to `end` (canvas units).
    static Tween AnchorPos(RectTransform& target, const Vector2& end, float duration,
                           bool snapping = false);
    // World position to `end`.
    static Tween Move(Transform& target, const Vector3& end, float duration, bool snapping = false);
    // Local rotation to the Euler angles `endDegrees`, the shortest way round.
    static Tween Rotate(Transform& target, const Vector3& endDegrees, float duration);
    // Turns by `degrees` about the local `axis`, on top of the local rotation it starts from.
    static Tween RotateBy(Transform& target, const Vector3& axis, float degrees, float duration);
    // Local scale to (end, end, end).
    static Tween Scale(Transform& target, float end, float duration);
    // Canvas-group alpha to `end`.
    static Tween Fade(CanvasGroup& target, float end, float duration);
};

}  // namespace Platform
