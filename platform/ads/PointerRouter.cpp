/*
 * Turns the frame's mouse and touch state into Press, move and Release steps. Press records in
 * owners_ who took the pointer, moves look that entry up, and Release erases it, so a move or
 * release without a recorded press does nothing. The entries for ads keep the UI from seeing the
 * rest of a press it never got.
 */
#include "platform/ads/PointerRouter.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/UISystem.h"

namespace Platform {

namespace {

constexpr int kMouse = -1;
const Vector2 kFarAway{-1.0e6f, -1.0e6f};

}  // namespace

PointerRouter& PointerRouter::Of(Engine& engine) {
    if (auto* router = engine.GetService<PointerRouter>())
        return *router;
    return engine.AddService(std::make_unique<PointerRouter>(engine));
}

PointerRouter::Owner PointerRouter::Press(int pointer, const Vector2& pixels) {
    UISystem& ui = UISystem::Of(engine_);
    // Only the simulated network is tapped from here; with any other kind the cast gives null and
    // the press goes to the UI.
    if (auto* ads = dynamic_cast<Ads::SimulatedAdNetwork*>(engine_.GetService<Ads::AdNetwork>())) {
        const Vector2 screen = ui.ScreenSize();
        // The size is set first because Tap lays out its rectangles from it. On a screen 720 high,
        // a press at pixel y 700 is tapped at y 20, near the top.
        ads->SetScreenSize(int(screen.x), int(screen.y));
        // The network's screen has its origin at the top left.
        if (ads->Tap(pixels.x, screen.y - pixels.y))
            return owners_[pointer] = Owner::Ads;
    }
    ui.Events().PointerDown(pointer, pixels);
    return owners_[pointer] = Owner::Ui;
}

void PointerRouter::Release(int pointer, const Vector2& pixels) {
    auto it = owners_.find(pointer);
    if (it == owners_.end())
        return;
    // The ads act on the press alone, so their release only clears the entry.
    if (it->second == Owner::Ui)
        UISystem::Of(engine_).Events().PointerUp(pointer, pixels);
    owners_.erase(it);
}

bool PointerRouter::OwnedByUi(int pointer) const {
    auto it = owners_.find(pointer);
    return it != owners_.end() && it->second == Owner::Ui;
}

void PointerRouter::OnTweens(float, float) {
    const InputState& input = engine_.GetInput();
    const Vector2 mouse = input.MousePosition();
    // Press, move and release are tested in this order so that a click that begins and ends within
    // one frame still arrives whole.
    if (input.GetMouseButtonDown(0))
        Press(kMouse, mouse);
    if (input.GetMouseButton(0) && mouse != lastMouse_ && OwnedByUi(kMouse))
        UISystem::Of(engine_).Events().PointerMove(kMouse, mouse);
    if (input.GetMouseButtonUp(0))
        Release(kMouse, mouse);
    lastMouse_ = mouse;
    for (const Touch& t : input.Touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                if (OwnedByUi(t.fingerId))
                    UISystem::Of(engine_).Events().PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                Release(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, kFarAway);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace Platform
