// DesktopInput: turns SDL's keyboard, mouse, touch and game-controller events into input events
// on the engine's EventQueue (so a journal records them) and into the driver's controls.
//  - Keys: W/S or Up/Down throttle and brake, A/D or Left/Right steer, Space handbrake, Shift
//    boost, Esc (pause), Return, F11, F12, R, P, M reach InputState as keys. Key repeats are
//    dropped: a held key is one press.
//  - Mouse: buttons 0 left, 1 right, 2 middle; position in drawable pixels, origin bottom left;
//    motion feeds the "Mouse X"/"Mouse Y" axes. Mouse events SDL makes up from touches are
//    dropped: the touch itself is reported.
//  - Touch: SDL finger events become touches with small finger ids (0, 1, ...) in pixels. A
//    finger that goes down and up within one frame is reported as a press in that frame and a
//    release in the next, so the UI sees the tap.
//  - Gamepads (SDL game controllers, opened as they appear): right trigger throttle, left trigger
//    brake, left stick steer, A handbrake, X or right shoulder boost, Start Esc, Back P, D-pad
//    arrows (which also steer and drive like the arrow keys).
// The idle watcher counts touches: here held keys, held mouse buttons and a gamepad in use each
// count as one, so a keyboard or gamepad player is never taken for idle.
// Not thread-safe; the main thread owns it.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/EventQueue.h"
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

    // Start of an event pump: posts what was held back from the last frame (finger releases).
    void BeginPump(EventQueue& events);
    // Feeds one event and posts what the game sees of it; true when it was an input event.
    bool Handle(const SDL_Event& event, EventQueue& events);
    // Lets go of every key, button and finger (the window lost focus: SDL may never send the
    // matching releases).
    void ReleaseAll(EventQueue& events);
    // End of the event pump: updates the driver controls and posts the idle watcher's touch
    // count when it changed.
    void EndPump(EventQueue& events);

    const DriverControls& Driver() const { return driver_; }
    // Held keys + held mouse buttons + 1 while a gamepad is in use.
    int VirtualTouches() const;
    // F11 / F12 pressed since the last call (the front end's own keys).
    bool TakeFullscreenToggle();
    bool TakeScreenshotRequest();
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
    struct Finger {
        int slot = 0;
        Vector2 position{0, 0};
        bool beganThisPump = false;
    };
    void HandleKey(const SDL_Event& event, EventQueue& events);
    void HandleFinger(const SDL_Event& event, EventQueue& events);
    void HandleController(const SDL_Event& event, EventQueue& events);
    void SetPadButton(Pad& pad, int button, bool down, EventQueue& events);
    // Posts the key's combined state (keyboard or pad) when it changed.
    void RefreshKey(Key key, EventQueue& events);
    Vector2 ToPixels(float x, float y) const;
    int FreeFingerSlot() const;
    bool GamepadInUse() const;
    bool HeldOnPad(Key key) const;
    bool HeldOnKeyboard(Key key) const;

    std::unordered_set<int> heldScancodes_;
    std::array<bool, size_t(Key::Count)> keys_{};  // what the game was last told
    std::array<bool, 3> mouse_{};
    std::unordered_map<int32_t, Pad> pads_;  // by joystick instance id
    std::unordered_map<int64_t, Finger> fingers_;
    std::vector<Touch> heldBackEnds_;  // taps that ended in the frame they began
    std::vector<int> endingSlots_;     // slots whose end was posted in this pump
    DriverControls driver_;
    int postedVirtualTouches_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    int drawableHeight_ = 720;
    int drawableWidth_ = 1280;
    bool gamepadsOpen_ = false;
    bool fullscreenToggle_ = false;
    bool screenshotRequest_ = false;
};

}  // namespace Platform
