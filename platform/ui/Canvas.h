// Canvas: the root of a screen-space UI tree. Its rectangle has the reference size 1920 x 1080
// scaled to fit the screen: the scale factor is the smaller of width / 1920 and height / 1080, and
// the canvas extends along the other axis, so the reference rectangle is always fully visible and
// full-screen panels still reach every edge. Canvas units are "reference pixels": 1920 across a
// 16:9 screen. A canvas that matches the height scales by height / 1080 alone, whatever the
// width: for what must keep its size against things measured in screen heights (an ad banner's
// points are), at the cost of running off the sides of a narrow screen. The canvas object sits at
// world (0, 0, 0), its centre at the screen's centre, so a world position of a UI element is in
// canvas units from the screen's centre, y up. A canvas registers itself with the UISystem while it
// exists; canvases draw in order of `sortingOrder`, then creation. Needs a RectTransform on its
// object (added in Awake if missing).
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"

namespace Platform {

class UISystem;

class Canvas : public Component {
public:
    static inline const Vector2 kReferenceSize{1920, 1080};

    void Awake() override;
    void OnDestroy() override;

    // Canvas size in canvas units for the current screen.
    Vector2 Size() const;
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // Screen pixels (origin bottom-left, y up) to canvas world units, and back.
    Vector2 ScreenToWorld(const Vector2& pixels) const;
    Vector2 WorldToScreen(const Vector2& world) const;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool MatchHeight() const { return matchHeight_; }
    void SetMatchHeight(bool on) { matchHeight_ = on; }

private:
    UISystem* System() const;

    int sortingOrder_ = 0;
    bool matchHeight_ = false;
};

}  // namespace Platform
