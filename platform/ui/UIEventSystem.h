// UIEventSystem: turns pointer input into UI events. A backend (the desktop event pump, the
// automation runner, a test) feeds pointers by id in screen pixels (origin bottom-left, y up);
// each call is dispatched at once, on the main thread:
//  - PointerDown: the top-most raycast target under the pointer is found (UISystem::Raycast);
//    from its object upwards the nearest down, click and drag handlers are chosen; the down
//    handler gets OnPointerDown.
//  - PointerMove while held: the drag handler gets OnDrag.
//  - PointerUp: the down handler gets OnPointerUp; if the nearest click handler under the
//    pointer now is the one chosen at the press, it gets OnPointerClick.
// Handlers are held by Ref: one destroyed in between simply receives nothing more.
// FeedFromInput does the same from the engine's InputState (left mouse button and touches).
#pragma once

#include <unordered_map>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace Platform {

class UISystem;
class Component;
class RectTransform;
class InputState;

class UIEventSystem {
public:
    explicit UIEventSystem(UISystem& ui) : ui_(ui) {}

    void PointerDown(int pointerId, const Vector2& screenPixels);
    void PointerMove(int pointerId, const Vector2& screenPixels);
    void PointerUp(int pointerId, const Vector2& screenPixels);
    // Down and up at the same point.
    void Tap(const Vector2& screenPixels, int pointerId = 0);

    // Feeds this frame's edges of the left mouse button (pointer -1) and of every touch
    // (pointer = finger id). Call once per frame after the input backend filled `input`.
    void FeedFromInput(const InputState& input);

    // Screen point of an element's centre (to aim a pointer at it), or (0, 0) off any canvas.
    static Vector2 ScreenPointOf(const RectTransform& rect);

    bool IsPressed(int pointerId) const { return pointers_.count(pointerId) != 0; }

private:
    struct Pressed {
        Ref<Component> down, click, drag;
        Vector2 pressWorld{0, 0};
        Vector2 lastWorld{0, 0};
    };
    PointerEventData MakeEvent(int pointerId, const Vector2& screenPixels) const;
    Component* HandlerUnderPointer(const Vector2& screenPixels, bool (*accepts)(Component&)) const;

    UISystem& ui_;
    std::unordered_map<int, Pressed> pointers_;
    Vector2 lastMouse_{0, 0};
};

}  // namespace Platform
