#include "game/garage/TouchRotateObject.h"

#include "platform/engine/Input.h"

void TouchRotateObject::Update() {
    if (drag_.Track(GetSceneObject()))
        OnMouseDrag();
}

void TouchRotateObject::OnDisable() {
    drag_.Cancel();
}

void TouchRotateObject::OnMouseDrag() {
    const float a = Platform::Input::GetAxis("Mouse X");
    if (a == 0.0f)
        return;
    GetTransform().Rotate(Platform::Math::Up, -(a * rotateSpeed), false);
}

void TouchRotateObject::Reflect(Platform::TypeBuilder<TouchRotateObject>& t) {
    t.Field("rotateSpeed", &TouchRotateObject::rotateSpeed);
}
