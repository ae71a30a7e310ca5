/*
 * Registers the canvas with its engine's UISystem and converts between screen pixels and world
 * units, deriving scale and size from the current screen on each call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Platform {

UISystem* Canvas::System() const {
    return &UISystem::Of(GetSceneObject().GetEngine());
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        GetSceneObject().AddComponent<RectTransform>();
    System()->RegisterCanvas(*this);
}

void Canvas::OnDestroy() {
    System()->UnregisterCanvas(*this);
}

float Canvas::ScaleFactor() const {
    Vector2 screen = System()->ScreenSize();
    // A 2400 x 1080 screen gives 1.25 and 1.0; the smaller wins, so the canvas is 2400 x 1080
    // units.
    float s = matchHeight_ ? screen.y / kReferenceSize.y
                           : std::min(screen.x / kReferenceSize.x, screen.y / kReferenceSize.y);
    // A screen without size would give 0, by which Size and ScreenToWorld would divide.
    return s > 0 ? s : 1.0f;
}

Vector2 Canvas::Size() const {
    return System()->ScreenSize() / ScaleFactor();
}

Vector2 Canvas::ScreenToWorld(const Vector2& pixels) const {
    // Moves the origin to the screen's centre before scaling: on that screen, pixel (2400, 540)
    // becomes (1200, 0).
    Vector2 local = (pixels - System()->ScreenSize() * 0.5f) / ScaleFactor();
    Vector3 world = GetTransform().TransformPoint(Vector3(local, 0));
    return {world.x, world.y};
}

Vector2 Canvas::WorldToScreen(const Vector2& world) const {
    Vector3 local = GetTransform().InverseTransformPoint(Vector3(world, 0));
    return Vector2(local.x, local.y) * ScaleFactor() + System()->ScreenSize() * 0.5f;
}

}  // namespace Platform
