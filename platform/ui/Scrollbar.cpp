/*
 * Maps between a value in 0..1 and a place along the bar. Presses and drags go through
 * SetFromPointer to SetValue, which moves the handle and then raises the event; PlaceHandle maps
 * the other way, from value to handle. Both use the same travel, the bar's length less the
 * handle's, so a pointer at the handle's centre gives back the value shown.
 */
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
    // Ends the call for an unchanged value, so a listener that sets the same value again raises no
    // second event.
    if (v == value_)
        return;
    value_ = v;
    PlaceHandle();
    onValueChanged_.Invoke(GetSceneObject().Path(), value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    PlaceHandle();
}

void Scrollbar::SetSize(float size) {
    size_ = Clamp(size);
    PlaceHandle();
}

void Scrollbar::OnEnable() {
    PlaceHandle();
}

void Scrollbar::PlaceHandle() {
    RectTransform* handle = handleRect.Get();
    auto* rect = GetComponent<RectTransform>();
    if (!handle || !rect)
        return;
    const bool horizontal = direction_ == ScrollbarDirection::LeftToRight ||
                            direction_ == ScrollbarDirection::RightToLeft;
    const bool reversed = direction_ == ScrollbarDirection::RightToLeft ||
                          direction_ == ScrollbarDirection::TopToBottom;
    const Vector2 size = rect->Size();
    const float length = horizontal ? size.x : size.y;
    const float t = reversed ? 1.0f - value_ : value_;
    // For length 200, size 0.2 and value 1 this is 0.5 * 200 * 0.8 = 80; the handle, 40 long, then
    // spans 60 to 100 and ends flush with the bar.
    const float along = (t - 0.5f) * length * (1.0f - size_);
    Vector2 extent = handle->SizeDelta();
    (horizontal ? extent.x : extent.y) = length * size_;
    handle->SetSizeDelta(extent);
    handle->SetAnchoredPosition(horizontal ? Vector2(along, 0) : Vector2(0, along));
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
    // For length 200 and size 0.2 the track is 160, so a pointer at 40 gives 120 / 160 = 0.75. At
    // size 1 no track is left, and the fixed 0.5 avoids a division by zero.
    float t = track > 0 ? (along + track * 0.5f) / track : 0.5f;
    if (direction_ == ScrollbarDirection::RightToLeft ||
        direction_ == ScrollbarDirection::TopToBottom)
        t = 1.0f - t;
    // A pointer beyond the track gives t outside 0..1, which SetValue clamps to the nearer end.
    SetValue(t);
}

}  // namespace Platform
