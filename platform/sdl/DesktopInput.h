// DesktopInput: turns SDL's keyboard, mouse, touch and game-controller events into the engine's
// InputState and the driver's controls.
//  - Keys: W/S or Up/Down throttle and brake, A/D or Left/Right steer, Space handbrake, Shift
//    boost, Esc, Return, F11, F12, R, P, M reach InputState as keys.
//  - Mouse: buttons 0 left, 1 right, 2 middle; position in drawable pixels, origin bottom left;
//    motion feeds the "Mouse X"/"Mouse Y" axes. Mouse events SDL makes up from touches are
//    dropped: the touch itself is reported.
//  - Touch: SDL finger events become touches with small finger ids (0, 1, ...) in pixels.
//  - Gamepads (SDL game controllers, opened as they appear): right trigger throttle, left trigger
//    brake, left stick steer, A handbrake, X or right shoulder boost, Start Esc, Back P, D-pad
//    arrows (which also steer and drive like the arrow keys).
// The idle watcher counts touches: here held keys, held mouse buttons and a gamepad in use each
// count as one, so a keyboard or gamepad player is never taken for idle.
// Not thread-safe; the main thread owns it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/sdl/DriverControls.h"

union SDL_Event;
struct _SDL_GameController;

namespace Platform {

class DesktopInput {
public:
    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Opens the game-controller subsystem; false (logged) when SDL has none.
    bool OpenGamepads();

    // Window size in event coordinates and in drawable pixels, for the pointer mapping.
    void SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Start of a frame: the InputState's edges are cleared.
    void BeginFrame(InputState& state);
    // Feeds one event; true when it was an input event.
    bool Handle(const SDL_Event& event, InputState& state);
    // Lets go of every key, button and finger (the window lost focus: SDL may never send the
    // matching releases).
    void ReleaseAll(InputState& state);
    // End of the event pump: updates the driver controls and the idle watcher's touch count.
    void EndFrame(InputState& state);

    const DriverControls& Driver() const { return driver_; }
    // Held keys + held mouse buttons + 1 while a gamepad is in use.
    int VirtualTouches() const;
    // Every open controller, for rumble.
    std::vector<_SDL_GameController*> Controllers() const;

    // SDL scancode to the engine's key (Key::Unknown when the game does not use it).
    static Key MapScancode(int scancode);

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        float axes[6] = {};    // SDL_CONTROLLER_AXIS_*, -1..1 (triggers 0..1)
        uint32_t buttons = 0;  // bit per SDL_CONTROLLER_BUTTON_*
    };
    void HandleController(const SDL_Event& event, InputState& state);
    void SetPadButton(Pad& pad, int button, bool down, InputState& state);
    Vector2 ToPixels(float x, float y) const;
    int FingerSlot(int64_t fingerId, bool create);
    bool GamepadInUse() const;
    bool HeldOnPad(Key key) const;
    bool HeldOnKeyboard(Key key) const;

    std::unordered_set<int> heldScancodes_;
    int heldMouseButtons_ = 0;
    std::unordered_map<int32_t, Pad> pads_;  // by joystick instance id
    std::unordered_map<int64_t, int> fingers_;
    DriverControls driver_;
    float scaleX_ = 1, scaleY_ = 1;
    int drawableHeight_ = 720;
    int drawableWidth_ = 1280;
    bool gamepadsOpen_ = false;
};

}  // namespace Platform
