// UISystem: the engine service behind the UI canvases: the screen size the canvases fit, the
// live canvases, the walk over what they draw (in draw order), the pointer event dispatch and the
// draw list a renderer reads. One per engine, added on first use (UISystem::Of).
//
// Draw order: canvases by sorting order (then creation); inside a canvas depth first, an object
// before its children, children by sibling index; later draws above earlier. Inactive objects and
// disabled graphics are skipped with their subtrees (graphics only). A canvas inside another
// canvas draws as part of the outer one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIEventSystem.h"

namespace Platform {

class Engine;
class Canvas;
class SceneObject;
class Graphic;

// What the walk knows about a graphic: its canvas and the state of the groups above it.
struct UIVisit {
    Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    float groupAlpha = 1.0f;     // product of the canvas-group alphas above (and on) it
    bool blocksRaycasts = true;  // no group above turns raycasts off
};

class UISystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem();

    // The engine's UI system, created on first use.
    static UISystem& Of(Engine& engine);
    // The current engine's UI system.
    static UISystem& Current();

    // Screen (window drawable) size in pixels; 1920 x 1080 until a backend says otherwise.
    const Vector2& ScreenSize() const { return screenSize_; }
    void SetScreenSize(const Vector2& pixels);
    // The size a renderer draws the UI at, once a frame: taken at once and kept in a recording
    // (channel "screen"), so that a replay lays the UI out and hit-tests its presses as the run
    // did, in a window of another size or headless. While a journal plays, its sizes rule.
    void SetDrawnSize(const Vector2& pixels);

    // Called by Canvas.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // Live root canvases in draw order.
    std::vector<Canvas*> RootCanvases() const;

    // Visits every drawn graphic in draw order.
    void ForEachGraphic(const std::function<void(const UIVisit&)>& visit) const;

    // The top-most raycast target under a screen point, or null.
    Graphic* Raycast(const Vector2& screenPixels) const;

    UIEventSystem& Events() { return *events_; }

private:
    void Walk(Canvas& canvas, SceneObject& object, UIVisit state,
              const std::function<void(const UIVisit&)>& visit) const;

    Engine& engine_;
    Vector2 screenSize_{1920, 1080};
    Vector2 recordedSize_{0, 0};
    std::vector<Ref<Canvas>> canvases_;
    std::unique_ptr<UIEventSystem> events_;
};

}  // namespace Platform
