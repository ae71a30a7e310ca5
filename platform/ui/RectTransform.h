// RectTransform: the rectangle layout of a UI element, a component next to the object's Transform.
// The pivot is always the rectangle's centre. Anchors (fractions of the parent rectangle, default
// both at its centre) give the reference point; the anchored position is the element's centre
// relative to the centre of its anchor rectangle, y up, in canvas units. The element's size is
// sizeDelta plus the anchor rectangle's extent, so anchors (0,0)-(1,1) with sizeDelta 0 fill the
// parent.
//
// The anchored position is stored in the Transform's local position: with centred (or
// symmetric) anchors they are the same point, so code may set either. Local rotation and scale
// are the Transform's. The parent rectangle is the parent object's RectTransform, or the canvas
// size for an element without one.
#pragma once

#include <cstdint>

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"

namespace Platform {

class RectTransform : public Component {
public:
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);

    // Size relative to the anchor rectangle (the size itself with both anchors together).
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& s) { sizeDelta_ = s; }
    const Vector2& AnchorMin() const { return anchorMin_; }
    const Vector2& AnchorMax() const { return anchorMax_; }
    void SetAnchors(const Vector2& min, const Vector2& max);
    // Both anchors on one point at the parent's centre: the anchored position is then the
    // local position, whatever the parent's size.
    bool AnchorsCentred() const;
    // Changes whenever any rect transform's anchors change (process-wide), so code that cached
    // AnchorsCentred() of an element can tell that its answer may be stale.
    static uint32_t AnchorsVersion() { return anchorsVersion_; }
    // Anchors (0,0)-(1,1), sizeDelta 0, anchored position 0: fills the parent.
    void Stretch();

    // The element's size in canvas units.
    Vector2 Size() const;
    // Size of the rectangle this element is laid out in.
    Vector2 ParentSize() const;

    // Moves the object to the last place among its siblings, so that it draws above them.
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // True when `worldPoint` (canvas world units) lies inside the rectangle as drawn, with every
    // rotation and scale of the element and its parents.
    bool ContainsWorldPoint(const Vector2& worldPoint) const;

private:
    // Offset of the anchor rectangle's centre from the parent's centre.
    Vector2 AnchorOffset() const;

    Vector2 sizeDelta_{100, 100};
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    static inline uint32_t anchorsVersion_ = 0;
};

}  // namespace Platform
