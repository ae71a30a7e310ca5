// ColliderDrag: the drag-on-collider gesture of one scene object. A pointer press (the left
// mouse button going down, or a touch beginning) that lands on the object's collider starts a
// drag; the drag lasts every frame, the press frame included, until that pointer is released.
// Presses that begin elsewhere and slide onto the object never start one.
//
// Relies on the current engine's input state and on its PointerHitTest service; without one it
// casts a ray from the main camera (CameraRayHitTest).
#pragma once

#include <string>

#include "platform/core/MathUtil.h"

namespace Platform {
class SceneObject;
}

class ColliderDrag {
public:
    // Call once per frame. True when a drag on `target` is in progress in this frame.
    bool Track(const Platform::SceneObject& target);
    bool Dragging() const { return dragging_; }
    // How far the dragging pointer moved in this frame, in pixels: the mouse's motion, or the
    // finger's own (a touch screen moves no mouse). Zero when no drag is in progress.
    Platform::Vector2 Movement() const;
    // Forgets a drag in progress (the object stopped listening, e.g. it was deactivated).
    void Cancel() { dragging_ = false; }

private:
    enum class Pointer { Mouse, Touch };
    bool Begin(const Platform::SceneObject& target);
    bool StillHeld() const;
    bool HitTest(const Platform::SceneObject& target, const Platform::Vector2& position);

    bool dragging_ = false;
    Pointer pointer_ = Pointer::Mouse;
    int fingerId_ = 0;
};
