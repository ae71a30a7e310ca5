#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

float Scrollbar::Clamp(float v) {
    return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f);
}

void Scrollbar::SetValue(float value) {
    float v = Clamp(value);
    if (v == value_)
        return;
    value_ = v;
    onValueChanged_.Invoke(GetSceneObject().Path(), value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
}

void Scrollbar::SetSize(float size) {
    size_ = Clamp(size);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
    SetFromPointer(e);
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    SetFromPointer(e);
}

void Scrollbar::SetFromPointer(const PointerEventData& e) {
    if (!IsInteractable())
        return;
    auto* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    Vector3 local = GetTransform().InverseTransformPoint(Vector3(e.worldPosition, 0));
    Vector2 size = rect->Size();
    // The handle's centre follows the pointer, so the usable track is the bar less one handle.
    bool horizontal = direction_ == ScrollbarDirection::LeftToRight ||
                      direction_ == ScrollbarDirection::RightToLeft;
    float length = horizontal ? size.x : size.y;
    float along = horizontal ? local.x : local.y;
    float track = length * (1.0f - size_);
    float t = track > 0 ? (along + track * 0.5f) / track : 0.5f;
    if (direction_ == ScrollbarDirection::RightToLeft ||
        direction_ == ScrollbarDirection::TopToBottom)
        t = 1.0f - t;
    SetValue(t);
}

}  // namespace Platform
