// TouchRotateObject: lets the player spin its object (a displayed car, say) by dragging across
// it. While a drag that began on the object's collider lasts, each frame turns the object about
// the world's up axis, through its own position, against the horizontal pointer movement: a drag
// to the right turns it counter-clockwise as seen from above.
//
// The turn follows the dragging pointer: the mouse's motion, or the finger's own movement on a
// touch screen. Relies on ColliderDrag to recognise the drag (the PointerHitTest service).
#pragma once

#include "game/garage/ColliderDrag.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

class TouchRotateObject : public Platform::Component {
public:
    // Degrees of turn per unit of horizontal pointer movement (a unit is 10 pixels, as on the
    // "Mouse X" axis).
    float rotateSpeed = 5.0f;

    // Each frame of a drag on the object: turns by -(movement x rotateSpeed) degrees about the
    // world up axis (positive is clockwise from above).
    void OnMouseDrag();

    // Every frame: follows the drag gesture and calls OnMouseDrag while it lasts.
    void Update() override;
    void OnDisable() override;

    static void Reflect(Platform::TypeBuilder<TouchRotateObject>& t);

private:
    ColliderDrag drag_;
};
