#include "game/garage/TouchRotateObject.h"

void TouchRotateObject::Update() {
    if (drag_.Track(GetSceneObject()))
        OnMouseDrag();
}

void TouchRotateObject::OnDisable() {
    drag_.Cancel();
}

void TouchRotateObject::OnMouseDrag() {
    // In units of the "Mouse X" axis (10 pixels each), for the mouse and a finger alike.
    constexpr float kPixelsToAxis = 0.1f;
    const float a = drag_.Movement().x * kPixelsToAxis;
    if (a == 0.0f)
        return;
    GetTransform().Rotate(Platform::Math::Up, -(a * rotateSpeed), false);
}

void TouchRotateObject::Reflect(Platform::TypeBuilder<TouchRotateObject>& t) {
    t.Field("rotateSpeed", &TouchRotateObject::rotateSpeed);
}
