// PointerRouter: hands this frame's pointer presses to whoever is on top. The ad network comes
// first (a full-screen ad or the consent dialog takes every press; a banner takes the presses
// on it), then the UI canvases (press, drag and release through the UI's event system). A
// pointer keeps going where its press went until it is released. The left mouse button is
// pointer -1, touches are pointers by finger id; a touch that is cancelled (the window lost
// focus) is released far off screen, so it never counts as a click.
// Runs in the engine's frame (tween phase), reading the input the frame started with, so a
// journal's playback routes the same presses the same way, in a window or headless. One router
// an engine (`Of`): the program installs it at start, before anything else takes a frame phase,
// so a windowed run and its headless replay route in the same order.
#pragma once

#include <unordered_map>

#include "platform/engine/Engine.h"

namespace Platform {

class PointerRouter : public EngineSystem {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}
    // The engine's router (made, and its frame phase taken, on first use).
    static PointerRouter& Of(Engine& engine);

    void OnTweens(float dt, float unscaledDt) override;

private:
    enum class Owner { None, Ads, Ui };
    Owner Press(int pointer, const Vector2& pixels);
    void Release(int pointer, const Vector2& pixels);
    bool OwnedByUi(int pointer) const;

    Engine& engine_;
    std::unordered_map<int, Owner> owners_;
    Vector2 lastMouse_{0, 0};
};

}  // namespace Platform
