/*
 * Keeps the held keys, buttons, pointer and touches together with what changed this frame. The
 * setters compare each new value with the held one to raise down and up edges, and sum motion into
 * deltas. BeginFrame wipes edges and deltas but keeps held state and pointer position, so it has
 * to run between two frames' worth of setter calls. The static Input calls all read through State.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

void InputState::BeginFrame() {
    keysDown_.reset();
    keysUp_.reset();
    mouseDown_ = {};
    mouseUp_ = {};
    mouseDelta_ = {0, 0};
    // Finished touches must go before the loop below, which sets every remaining phase to
    // Stationary; an Ended touch would otherwise stay listed as a resting finger.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

void InputState::SetKey(Key key, bool down) {
    size_t i = size_t(key);
    // Negative codes are rejected here too, since they turn into huge values as size_t.
    if (i >= size_t(Key::Count))
        return;
    // Edges need a change against the held state, so a repeated down raises no second one. A press
    // and release in one frame leave both edges set and the key not held.
    if (down && !keys_[i])
        keysDown_[i] = true;
    if (!down && keys_[i])
        keysUp_[i] = true;
    keys_[i] = down;
}

void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= 3)
        return;
    auto b = size_t(button);
    if (down && !mouse_[b])
        mouseDown_[b] = true;
    if (!down && mouse_[b])
        mouseUp_[b] = true;
    mouse_[b] = down;
}

void InputState::SetMousePosition(const Vector2& pixels) {
    mousePosition_ = pixels;
}

void InputState::AddMouseDelta(const Vector2& pixels) {
    mouseDelta_ += pixels;
}

// For a finger already listed the incoming deltaPosition is ignored: moving from x 10 to 14 to 19
// in one frame gives 4 + 5 = 9.
void InputState::SetTouch(const Touch& touch) {
    for (auto& t : touches_) {
        if (t.fingerId == touch.fingerId) {
            // Every move of the frame counts toward the frame's movement.
            t.deltaPosition += touch.position - t.position;
            t.position = touch.position;
            t.phase = touch.phase;
            return;
        }
    }
    touches_.push_back(touch);
}

// The touch stays listed, and counted by TouchCount, until the next BeginFrame removes it.
void InputState::EndTouch(int fingerId) {
    for (auto& t : touches_) {
        if (t.fingerId == fingerId)
            t.phase = TouchPhase::Ended;
    }
}

float InputState::GetAxis(std::string_view name) const {
    // Pixels to axis units as desktop engines scale mouse motion.
    constexpr float kPixelsToAxis = 0.1f;
    if (name == "Mouse X")
        return mouseDelta_.x * kPixelsToAxis;
    if (name == "Mouse Y")
        return mouseDelta_.y * kPixelsToAxis;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Error("[input] unknown axis \"" + std::string(name) + "\"; it reads 0");
    }
    return 0.0f;
}

InputState& Input::State() {
    Engine* engine = Engine::Current();
    if (engine)
        return engine->GetInput();
    static InputState fallback;
    return fallback;
}

bool Input::GetKey(Key key) {
    return State().GetKey(key);
}
bool Input::GetKeyDown(Key key) {
    return State().GetKeyDown(key);
}
bool Input::GetMouseButton(int button) {
    return State().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return State().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().GetMouseButtonUp(button);
}
Vector2 Input::MousePosition() {
    return State().MousePosition();
}
float Input::GetAxis(std::string_view name) {
    return State().GetAxis(name);
}
int Input::TouchCount() {
    return State().TouchCount();
}

}  // namespace Platform
