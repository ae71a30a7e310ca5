// Input: what the player's hands are doing this frame, read by game code through static calls.
// Backends post their events to the engine's EventQueue, which applies them here at the start
// of a frame (tests may also write the state directly between frames). Pointer positions are in
// window pixels, origin bottom-left, y up. The engine calls BeginFrame at the end of each frame,
// so "down"/"up" edges and deltas applied before a frame last exactly that frame.
#pragma once

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "platform/core/MathUtil.h"

namespace Platform {

enum class Key : int {
    Unknown = 0,
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Space,
    LeftShift,
    RightShift,
    Escape,
    Return,
    F11,
    F12,
    R,
    P,
    M,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    // Starts a frame: clears edges and per-frame deltas, ends finished touches.
    void BeginFrame();

    void SetKey(Key key, bool down);
    void SetMouseButton(int button, bool down);
    void SetMousePosition(const Vector2& pixels);
    // Horizontal / vertical pointer motion this frame, in the axis' units (pixels x 0.1).
    void AddMouseDelta(const Vector2& pixels);
    void SetTouch(const Touch& touch);
    void EndTouch(int fingerId);
    // Extra "touches" for the idle watcher (held keys, gamepad input on the desktop port).
    void SetVirtualTouches(int count) { virtualTouches_ = count; }

    bool GetKey(Key key) const { return keys_[size_t(key)]; }
    bool GetKeyDown(Key key) const { return keysDown_[size_t(key)]; }
    bool GetKeyUp(Key key) const { return keysUp_[size_t(key)]; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouse_[size_t(b)]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[size_t(b)]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[size_t(b)]; }
    const Vector2& MousePosition() const { return mousePosition_; }
    // "Mouse X" and "Mouse Y"; any other name logs an error once and reads 0.
    float GetAxis(std::string_view name) const;
    int TouchCount() const { return int(touches_.size()) + virtualTouches_; }
    int VirtualTouches() const { return virtualTouches_; }
    // Pointer motion this frame, in pixels.
    const Vector2& MouseDelta() const { return mouseDelta_; }
    const std::vector<Touch>& Touches() const { return touches_; }

private:
    std::bitset<size_t(Key::Count)> keys_, keysDown_, keysUp_;
    std::array<bool, 3> mouse_{}, mouseDown_{}, mouseUp_{};
    Vector2 mousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    std::vector<Touch> touches_;
    int virtualTouches_ = 0;
};

// Static facade over the current engine's input state.
class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static float GetAxis(std::string_view name);
    static int TouchCount();
    static InputState& State();
};

}  // namespace Platform
