/*
 * Dispatches pointer events to components, keeping one record for each held pointer id.
 * PointerDown raycasts, picks the handlers and stores them; PointerMove and PointerUp work from
 * that record, and only the click looks again at what lies under the pointer. Moves and releases
 * of an id without a record are ignored. FeedFromInput drives the same three methods from a
 * frame's input.
 */
#include "platform/ui/UIEventSystem.h"

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Platform {

namespace {

template <class Handler>
bool Accepts(Component& c) {
    // Being enabled is part of the match, so a disabled handler is passed over and the search goes
    // on to the next component or parent.
    return c.IsActiveAndEnabled() && dynamic_cast<Handler*>(&c) != nullptr;
}

Component* FindHandler(SceneObject* from, bool (*accepts)(Component&)) {
    for (SceneObject* o = from; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            if (accepts(o->ComponentAt(i)))
                return &o->ComponentAt(i);
        }
    }
    return nullptr;
}

// World position of a screen point on the first canvas (all canvases share the screen mapping
// unless a canvas object was moved).
Vector2 ToWorld(UISystem& ui, const Vector2& pixels) {
    auto canvases = ui.RootCanvases();
    return canvases.empty() ? pixels : canvases.front()->ScreenToWorld(pixels);
}

}  // namespace

PointerEventData UIEventSystem::MakeEvent(int pointerId, const Vector2& screenPixels) const {
    PointerEventData e;
    e.pointerId = pointerId;
    e.screenPosition = screenPixels;
    e.worldPosition = ToWorld(ui_, screenPixels);
    return e;
}

Component* UIEventSystem::HandlerUnderPointer(const Vector2& screenPixels,
                                              bool (*accepts)(Component&)) const {
    Graphic* hit = ui_.Raycast(screenPixels);
    return hit ? FindHandler(&hit->GetSceneObject(), accepts) : nullptr;
}

void UIEventSystem::PointerDown(int pointerId, const Vector2& screenPixels) {
    PointerEventData e = MakeEvent(pointerId, screenPixels);
    Pressed p;
    // The last position starts at the press, so the first move's delta is measured from there.
    p.pressWorld = p.lastWorld = e.worldPosition;
    e.pressWorldPosition = p.pressWorld;
    if (Graphic* hit = ui_.Raycast(screenPixels)) {
        SceneObject* object = &hit->GetSceneObject();
        // Each kind is searched separately, so a child may take the click while an ancestor takes
        // the drag.
        p.down = FindHandler(object, Accepts<IPointerDownHandler>);
        p.click = FindHandler(object, Accepts<IPointerClickHandler>);
        p.drag = FindHandler(object, Accepts<IDragHandler>);
    }
    // Stored even when nothing was hit, so IsPressed holds for a press on empty space. It is
    // stored before the handler runs, and a second press with the same id replaces the first
    // record.
    pointers_[pointerId] = p;
    if (Component* down = p.down.Get())
        dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(e);
}

void UIEventSystem::PointerMove(int pointerId, const Vector2& screenPixels) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end())
        return;
    PointerEventData e = MakeEvent(pointerId, screenPixels);
    e.pressWorldPosition = it->second.pressWorld;
    e.delta = e.worldPosition - it->second.lastWorld;
    // Updated before the handler is called, because a handler that feeds pointers itself could
    // change the map and invalidate the iterator.
    it->second.lastWorld = e.worldPosition;
    Component* drag = it->second.drag.Get();
    if (drag && e.delta != Vector2(0, 0))
        dynamic_cast<IDragHandler*>(drag)->OnDrag(e);
}

void UIEventSystem::PointerUp(int pointerId, const Vector2& screenPixels) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end())
        return;
    Pressed p = it->second;
    // The record is copied and erased before any handler runs, so handlers see the pointer as
    // released and may start a new press with its id.
    pointers_.erase(it);
    PointerEventData e = MakeEvent(pointerId, screenPixels);
    e.pressWorldPosition = p.pressWorld;
    if (Component* down = p.down.Get()) {
        // The component was chosen for handling the press and need not handle the release, hence
        // the checked cast.
        if (auto* up = dynamic_cast<IPointerUpHandler*>(down))
            up->OnPointerUp(e);
    }
    // Fetched only after OnPointerUp, so a click handler destroyed by that call is not used.
    Component* click = p.click.Get();
    // Compares handlers, not graphics: pressing a button's label and releasing on its background
    // still clicks when both lead to the same handler.
    if (click && HandlerUnderPointer(screenPixels, Accepts<IPointerClickHandler>) == click)
        dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(e);
}

void UIEventSystem::Tap(const Vector2& screenPixels, int pointerId) {
    PointerDown(pointerId, screenPixels);
    PointerUp(pointerId, screenPixels);
}

void UIEventSystem::FeedFromInput(const InputState& input) {
    constexpr int kMouse = -1;
    const Vector2& mouse = input.MousePosition();
    if (input.GetMouseButtonDown(0))
        PointerDown(kMouse, mouse);
    // Sits between press and release, so a button that goes down in this frame has its record
    // first, and movement is delivered before a release erases it.
    if (input.GetMouseButton(0) && mouse != lastMouse_)
        PointerMove(kMouse, mouse);
    if (input.GetMouseButtonUp(0))
        PointerUp(kMouse, mouse);
    lastMouse_ = mouse;
    for (const Touch& t : input.Touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

Vector2 UIEventSystem::ScreenPointOf(const RectTransform& rect) {
    Canvas* canvas = rect.GetSceneObject().GetComponentInParent<Canvas>();
    if (!canvas)
        return {0, 0};
    Vector3 world = rect.GetTransform().Position();
    return canvas->WorldToScreen({world.x, world.y});
}

}  // namespace Platform
