/*
 * Holds one drag at a time as a flag plus the pointer that owns it, the mouse or one finger id.
 * Track first drops a drag whose pointer was released and then looks for a new press; Movement
 * reads only the owning pointer, so other fingers do not disturb the drag.
 */
#include "game/garage/ColliderDrag.h"

#include "game/garage/CameraRayHitTest.h"
#include "game/garage/PointerHitTest.h"
#include "platform/engine/Engine.h"

using Platform::Input;
using Platform::TouchPhase;

bool ColliderDrag::Track(const Platform::SceneObject& target) {
    // Tested before Begin, so a new press can start another drag in the frame the old one ends.
    if (dragging_ && !StillHeld())
        dragging_ = false;
    if (!dragging_)
        dragging_ = Begin(target);
    return dragging_;
}

bool ColliderDrag::Begin(const Platform::SceneObject& target) {
    // The mouse comes first: if it and a touch both land in one frame, the mouse owns the drag.
    if (Input::GetMouseButtonDown(0) && HitTest(target, Input::MousePosition())) {
        pointer_ = Pointer::Mouse;
        return true;
    }
    for (const Platform::Touch& touch : Input::State().Touches()) {
        if (touch.phase == TouchPhase::Began && HitTest(target, touch.position)) {
            pointer_ = Pointer::Touch;
            fingerId_ = touch.fingerId;
            return true;
        }
    }
    return false;
}

bool ColliderDrag::StillHeld() const {
    if (pointer_ == Pointer::Mouse)
        return Input::GetMouseButton(0);
    for (const Platform::Touch& touch : Input::State().Touches()) {
        if (touch.fingerId == fingerId_)
            return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    }
    // A finger that is no longer listed counts as released.
    return false;
}

Platform::Vector2 ColliderDrag::Movement() const {
    if (!dragging_)
        return {0, 0};
    if (pointer_ == Pointer::Mouse)
        return Input::State().MouseDelta();
    for (const Platform::Touch& touch : Input::State().Touches()) {
        if (touch.fingerId == fingerId_)
            return touch.deltaPosition;
    }
    return {0, 0};
}

bool ColliderDrag::HitTest(const Platform::SceneObject& target, const Platform::Vector2& position) {
    auto* engine = Platform::Engine::Current();
    PointerHitTest* test = engine ? engine->GetService<PointerHitTest>() : nullptr;
    if (test)
        return test->Hits(target, position);
    static CameraRayHitTest cameraRay;
    return cameraRay.Hits(target, position);
}
