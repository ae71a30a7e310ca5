// Scrollbar: a control with a value in 0..1 that the player drags along its rectangle. Pressing
// or dragging sets the value from the pointer's place along the bar (its direction says which end
// is 0). Every change of the value raises onValueChanged with the new value; bindings without a
// fixed argument receive it. The handle (optional) is a rectangle centred in the bar (a child,
// centre-anchored) that the scrollbar keeps at the value: whenever the value or size changes, and
// when the scrollbar is enabled, the handle is moved along the bar and given `size` (its share
// of the bar, 0..1) of the bar's length; its other extent is left as the scene set it.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class RectTransform;

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    float Value() const { return value_; }
    // Kept in 0..1 (not a number reads as 0); raises onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float Size() const { return size_; }
    void SetSize(float size);
    ScrollbarDirection Direction() const { return direction_; }
    void SetDirection(ScrollbarDirection d) { direction_ = d; }
    Ref<RectTransform> handleRect;

    UIEvent<float>& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEnable() override;

private:
    // Puts the handle at the value (nothing without a handle or a rectangle of its own).
    void PlaceHandle();
    void SetFromPointer(const PointerEventData& e);
    static float Clamp(float v);

    float value_ = 0.0f;
    float size_ = 0.2f;
    ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
    UIEvent<float> onValueChanged_;
};

}  // namespace Platform
