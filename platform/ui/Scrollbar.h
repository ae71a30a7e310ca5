// Scrollbar: a control with a value in 0..1 that the player drags along its rectangle. Pressing
// or dragging sets the value from the pointer's place along the bar (its direction says which end
// is 0). Every change of the value raises onValueChanged with the new value; bindings without a
// fixed argument receive it. The handle (optional) is a child rectangle that the renderer draws
// at the value; `size` is its share of the bar (0..1).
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

private:
    void SetFromPointer(const PointerEventData& e);
    static float Clamp(float v);

    float value_ = 0.0f;
    float size_ = 0.2f;
    ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
    UIEvent<float> onValueChanged_;
};

}  // namespace Platform
