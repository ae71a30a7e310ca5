// Graphic: the base of every UI element that draws (Image, Text). It has a colour (its alpha is
// multiplied by the canvas groups above it) and a raycast flag: only graphics with `raycastTarget`
// on can be hit by the pointer. Its rectangle is the RectTransform on the same object.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"

namespace Platform {

class RectTransform;

class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The element's rectangle, or null when its object has none.
    RectTransform* Rect() const;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace Platform
