/*
 * Turns a staged InputState into queue events by comparing it with a remembered copy of what was
 * last forwarded, then updating that copy. Final values alone would hide a quick tap, so the
 * staged edges are read as well. The staged state's BeginFrame therefore has to run after each
 * Forward and before new input is fed in; edges or motion left standing would be posted again.
 */
#include "platform/engine/InputForwarder.h"

#include <algorithm>

namespace Platform {

void InputForwarder::Forward(const InputState& staged, EventQueue& queue) {
    // Starts at 1 because 0 is Key::Unknown.
    for (size_t k = 1; k < size_t(Key::Count); ++k) {
        const Key key = Key(k);
        const bool held = staged.GetKey(key);
        // A tap inside one frame: down and up both happened, the key ends where it began.
        if (held == keys_[k] && staged.GetKeyDown(key) && staged.GetKeyUp(key)) {
            // The opposite state goes first, so the receiver sees a real change each time. For a
            // key held before and after, this posts up and then down; for a key that was up, down
            // and then up.
            queue.Post(InputEvent::KeyEvent(key, !held));
            queue.Post(InputEvent::KeyEvent(key, held));
        } else if (held != keys_[k]) {
            queue.Post(InputEvent::KeyEvent(key, held));
        }
        keys_[k] = held;
    }
    // Position before buttons, so a click lands where the pointer is.
    if (staged.MousePosition() != mousePosition_) {
        mousePosition_ = staged.MousePosition();
        queue.Post(InputEvent::MouseMoveEvent(mousePosition_));
    }
    // Motion is already a per-frame amount, so it is checked against zero and not against a
    // remembered value.
    if (staged.MouseDelta() != Vector2{0, 0})
        queue.Post(InputEvent::MouseDeltaEvent(staged.MouseDelta()));
    for (int b = 0; b < 3; ++b) {
        const bool held = staged.GetMouseButton(b);
        if (held == mouse_[size_t(b)] && staged.GetMouseButtonDown(b) &&
            staged.GetMouseButtonUp(b)) {
            queue.Post(InputEvent::MouseButtonEvent(b, !held));
            queue.Post(InputEvent::MouseButtonEvent(b, held));
        } else if (held != mouse_[size_t(b)]) {
            queue.Post(InputEvent::MouseButtonEvent(b, held));
        }
        mouse_[size_t(b)] = held;
    }
    for (const Touch& t : staged.Touches()) {
        auto known = std::find_if(touches_.begin(), touches_.end(),
                                  [&](const Touch& p) { return p.fingerId == t.fingerId; });
        const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (known == touches_.end()) {
            // A new finger; one that came and went inside the frame still touched down.
            Touch began = t;
            began.phase = TouchPhase::Began;
            began.deltaPosition = {0, 0};
            queue.Post(InputEvent::TouchEvent(began));
            if (ends)
                queue.Post(InputEvent::TouchEndEvent(t.fingerId));
        } else if (ends) {
            // Only a finger forwarded earlier gets here, so its start was already posted and the
            // end alone is enough.
            queue.Post(InputEvent::TouchEndEvent(t.fingerId));
        } else if (known->position != t.position) {
            Touch moved = t;
            moved.phase = TouchPhase::Moved;
            queue.Post(InputEvent::TouchEvent(moved));
        }
    }
    // Replaced only after the loop, which needs the previous positions and holds iterators into
    // the old list. Fingers gone from the staged state are forgotten here without an event.
    touches_ = staged.Touches();
    if (staged.VirtualTouches() != virtualTouches_) {
        virtualTouches_ = staged.VirtualTouches();
        queue.Post(InputEvent::VirtualTouchesEvent(virtualTouches_));
    }
}

}  // namespace Platform
