// InputForwarder: lets a backend keep writing an InputState of its own (as the desktop backend's
// event mapping does) while everything still reaches the game through the engine's EventQueue.
// Once a frame, after the backend has fed its events into its staged state, Forward posts what
// changed since the last call: keys and mouse buttons (a press and release inside one frame
// become both events, so a quick tap is never lost), pointer position and motion, touches,
// and the count of virtual touches.
#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "platform/engine/EventQueue.h"
#include "platform/engine/Input.h"

namespace Platform {

class InputForwarder {
public:
    // Posts the difference between `staged` and what was posted before.
    void Forward(const InputState& staged, EventQueue& queue);

private:
    std::bitset<size_t(Key::Count)> keys_;
    std::array<bool, 3> mouse_{};
    Vector2 mousePosition_{0, 0};
    std::vector<Touch> touches_;
    int virtualTouches_ = 0;
};

}  // namespace Platform
