// Pointer handler interfaces: a component that implements one receives that kind of pointer
// event from the UISystem when its object is the nearest object, from the top-most raycast
// target under the pointer upwards, that handles the kind.
#pragma once

#include "platform/core/MathUtil.h"

namespace Platform {

struct PointerEventData {
    int pointerId = 0;
    Vector2 screenPosition{0, 0};  // pixels, origin bottom-left, y up
    Vector2 worldPosition{0, 0};   // canvas world units
    Vector2 pressWorldPosition{0, 0};
    Vector2 delta{0, 0};  // canvas units moved since the last event of this pointer
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    // The pointer went down over this element.
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // The pointer that went down over this element was released (anywhere).
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // The pointer went down and was released over this same element.
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // The pointer that went down over this element moved while held.
    virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace Platform
