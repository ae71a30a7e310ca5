/*
 * Turns SDL events into engine input events and keeps the held state behind them. A frame runs
 * BeginPump, then Handle for its SDL events, then EndPump, which derives the driver controls from
 * the final state. Keyboard keys and mapped pad buttons meet in RefreshKey, which posts a key
 * event only when the combined state changes. Fingers get small slot numbers, and a tap that
 * starts and ends within one pump has its end held over to the next. ReleaseAll drops whatever is
 * held and tells the queue so.
 */
#include "platform/sdl/DesktopInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace Platform {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

struct PadKey {
    int button;
    Key key;
};
// Two buttons may share a key, as X and the right shoulder do, so releasing one must not release
// the key while the other is held.
constexpr PadKey kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Space},
    {SDL_CONTROLLER_BUTTON_X, Key::LeftShift},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::LeftShift},
    {SDL_CONTROLLER_BUTTON_START, Key::Escape},
    {SDL_CONTROLLER_BUTTON_BACK, Key::P},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
};

// Rescales what lies beyond the zone to start from 0, so there is no jump at its edge: with zone
// 0.15, an input of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and 1 stays 1. The sign is kept.
float DeadZone(float v, float zone) {
    const float a = std::abs(v);
    if (a <= zone)
        return 0.0f;
    return std::copysign((a - zone) / (1.0f - zone), v);
}

// The result indexes mouse_, with right before middle, unlike SDL's numbering; -1 marks a button
// that is ignored.
int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Controllers are closed while their subsystem is still running.
DesktopInput::~DesktopInput() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
    if (gamepadsOpen_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Repeated calls succeed without initialising again, so the destructor's single quit balances the
// single init.
bool DesktopInput::OpenGamepads() {
    if (gamepadsOpen_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("[input] no game controller support: ") + SDL_GetError());
        return false;
    }
    gamepadsOpen_ = true;
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events.
    return true;
}

// Several scancodes may give one key: Return and keypad Enter both give Key::Return, which is why
// held state is kept by scancode.
Key DesktopInput::MapScancode(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_F12:
            return Key::F12;
        case SDL_SCANCODE_R:
            return Key::R;
        case SDL_SCANCODE_P:
            return Key::P;
        case SDL_SCANCODE_M:
            return Key::M;
        default:
            return Key::Unknown;
    }
}

// The scale turns window units into drawable pixels: a window 800 wide with a 1600 pixel drawable
// gives 2. Sizes are raised to at least 1, which avoids a division by zero.
void DesktopInput::SetWindowSize(int windowWidth, int windowHeight, int drawableWidth,
                                 int drawableHeight) {
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    scaleX_ = float(drawableWidth_) / float(std::max(windowWidth, 1));
    scaleY_ = float(drawableHeight_) / float(std::max(windowHeight, 1));
}

// SDL's y grows downwards and the result's grows upwards: with a drawable 1200 high and scale 2, y
// = 100 becomes 1200 - 200 = 1000.
Vector2 DesktopInput::ToPixels(float x, float y) const {
    return {x * scaleX_, float(drawableHeight_) - y * scaleY_};
}

// Must run before the frame's events are handled: it posts the ends held over from the last pump
// and clears the marks that tell which fingers began in it.
void DesktopInput::BeginPump(EventQueue& events) {
    // The slots of touches ending in this frame stay taken until the next.
    endingSlots_.clear();
    for (const Touch& t : heldBackEnds_) {
        events.Post(InputEvent::TouchEvent(t));
        endingSlots_.push_back(t.fingerId);
    }
    heldBackEnds_.clear();
    for (auto& [id, finger] : fingers_)
        finger.beganThisPump = false;
}

// Returns the lowest slot not used by a live finger, a held-back end or an end just posted by
// BeginPump; with 0 and 2 taken it gives 1. Those lists are finite, so the loop ends.
int DesktopInput::FreeFingerSlot() const {
    for (int slot = 0;; ++slot) {
        const bool taken =
            std::any_of(fingers_.begin(), fingers_.end(),
                        [&](const auto& f) { return f.second.slot == slot; }) ||
            std::any_of(heldBackEnds_.begin(), heldBackEnds_.end(),
                        [&](const Touch& t) { return t.fingerId == slot; }) ||
            std::find(endingSlots_.begin(), endingSlots_.end(), slot) != endingSlots_.end();
        if (!taken)
            return slot;
    }
}

// True means the event is of a kind dealt with here, even when it is then ignored; false leaves it
// to the caller.
bool DesktopInput::Handle(const SDL_Event& event, EventQueue& events) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event, events);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also synthesises mouse events from touches; the finger events already cover
            // these.
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return true;
            const int button = MouseButton(event.button.button);
            if (button < 0)
                return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The position goes first, so that the button event is read at the place of the click.
            events.Post(
                InputEvent::MouseMoveEvent(ToPixels(float(event.button.x), float(event.button.y))));
            // Only changes are posted, so a button-up arriving after ReleaseAll is not reported
            // twice.
            if (mouse_[size_t(button)] != down) {
                mouse_[size_t(button)] = down;
                events.Post(InputEvent::MouseButtonEvent(button, down));
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            events.Post(
                InputEvent::MouseMoveEvent(ToPixels(float(event.motion.x), float(event.motion.y))));
            // A delta is scaled and has its y negated, but needs no offset by the drawable height.
            events.Post(InputEvent::MouseDeltaEvent(
                {float(event.motion.xrel) * scaleX_, -float(event.motion.yrel) * scaleY_}));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event, events);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleController(event, events);
            return true;
        default:
            return false;
    }
}

void DesktopInput::HandleKey(const SDL_Event& event, EventQueue& events) {
    // Auto-repeat is no new press; dropping it also keeps a key released by ReleaseAll up until it
    // is physically pressed again.
    if (event.key.repeat)
        return;
    const int code = int(event.key.keysym.scancode);
    const bool down = event.type == SDL_KEYDOWN;
    if (down) {
        // Unmapped scancodes are kept too, because VirtualTouches counts them.
        heldScancodes_.insert(code);
    } else {
        heldScancodes_.erase(code);
    }
    const Key key = MapScancode(code);
    // These requests stay set until the matching Take method reads them.
    if (down && key == Key::F11)
        fullscreenToggle_ = true;
    if (down && key == Key::F12)
        screenshotRequest_ = true;
    if (key != Key::Unknown)
        RefreshKey(key, events);
}

void DesktopInput::HandleFinger(const SDL_Event& event, EventQueue& events) {
    const int64_t id = int64_t(event.tfinger.fingerId);
    // SDL gives finger positions as fractions of the window from the top left: y = 0.25 on a
    // drawable 800 high becomes 600.
    const Vector2 position{event.tfinger.x * float(drawableWidth_),
                           (1.0f - event.tfinger.y) * float(drawableHeight_)};
    auto it = fingers_.find(id);
    if (event.type == SDL_FINGERDOWN) {
        if (it != fingers_.end())
            return;  // a second down for a finger already down
        Finger finger{FreeFingerSlot(), position, true};
        fingers_[id] = finger;
        Touch touch;
        touch.fingerId = finger.slot;
        touch.position = position;
        touch.phase = TouchPhase::Began;
        events.Post(InputEvent::TouchEvent(touch));
        return;
    }
    // Motion or release of a finger not tracked, for instance one cancelled by ReleaseAll, is
    // dropped.
    if (it == fingers_.end())
        return;
    Finger& finger = it->second;
    Touch touch;
    touch.fingerId = finger.slot;
    touch.position = position;
    // Taken before the stored position is overwritten on the next step.
    touch.deltaPosition = position - finger.position;
    finger.position = position;
    if (event.type == SDL_FINGERMOTION) {
        // Within the frame it began the touch stays a press, so the press is not lost.
        touch.phase = finger.beganThisPump ? TouchPhase::Began : TouchPhase::Moved;
        events.Post(InputEvent::TouchEvent(touch));
        return;
    }
    touch.phase = TouchPhase::Ended;
    touch.deltaPosition = {0, 0};
    // Posting the end now would put press and release in the same frame; BeginPump sends it in the
    // next one.
    if (finger.beganThisPump) {
        heldBackEnds_.push_back(touch);
    } else {
        events.Post(InputEvent::TouchEvent(touch));
    }
    // Comes last because `finger` refers into this entry; a held-back end keeps its own copy of
    // the slot.
    fingers_.erase(it);
}

bool DesktopInput::HeldOnPad(Key key) const {
    for (const auto& [id, pad] : pads_) {
        for (const PadKey& pk : kPadKeys) {
            if (pk.key == key && (pad.buttons & (1u << pk.button)))
                return true;
        }
    }
    return false;
}

bool DesktopInput::HeldOnKeyboard(Key key) const {
    return std::any_of(heldScancodes_.begin(), heldScancodes_.end(),
                       [&](int code) { return MapScancode(code) == key; });
}

// Works from state, not from the event, so callers must update heldScancodes_ or the pad's buttons
// first. With left Shift and pad X both held, one down is posted, and the up comes only when both
// are released. keys_ holds what was last posted.
void DesktopInput::RefreshKey(Key key, EventQueue& events) {
    const bool down = HeldOnKeyboard(key) || HeldOnPad(key);
    bool& told = keys_[size_t(key)];
    if (down == told)
        return;
    told = down;
    events.Post(InputEvent::KeyEvent(key, down));
}

// Buttons are bits of a 32-bit mask, so a number outside 0 to 31 is refused before the shift.
void DesktopInput::SetPadButton(Pad& pad, int button, bool down, EventQueue& events) {
    if (button < 0 || button >= 32)
        return;
    if (down) {
        pad.buttons |= 1u << button;
    } else {
        pad.buttons &= ~(1u << button);
    }
    for (const PadKey& pk : kPadKeys) {
        if (pk.button == button)
            RefreshKey(pk.key, events);
    }
}

void DesktopInput::HandleController(const SDL_Event& event, EventQueue& events) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added device `which` is a device index; later events carry the instance id, so
        // pads_ is keyed by that id.
        SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
        if (!c) {
            Log::Warning(std::string("[input] cannot open a game controller: ") + SDL_GetError());
            return;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // The pad is already open; closing gives back the extra reference that this open took.
        if (pads_.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        pads_[id].controller = c;
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("[input] game controller connected: ") + (name ? name : "unnamed"));
        return;
    }
    // Axis and button events hold `which` in the same place as device events, so this one read
    // serves them all.
    auto it = pads_.find(event.cdevice.which);
    if (it == pads_.end())
        return;
    Pad& pad = it->second;
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // Buttons are released one by one while the pad is still listed, so its keys get their up
        // events unless another pad or the keyboard holds them. The mask is copied because
        // SetPadButton changes it.
        const uint32_t held = pad.buttons;
        for (int b = 0; b < 32; ++b) {
            if (held & (1u << b))
                SetPadButton(pad, b, false, events);
        }
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
        pads_.erase(it);
        Log::Info("[input] game controller disconnected");
    } else if (event.type == SDL_CONTROLLERAXISMOTION) {
        // The lowest raw value, -32768, would give about -1.00003, so it is held at -1.
        if (event.caxis.axis < 6)
            pad.axes[event.caxis.axis] = std::max(float(event.caxis.value) / 32767.0f, -1.0f);
    } else {
        SetPadButton(pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, events);
    }
}

// A stick counts in either direction, a trigger only when pulled, since its value rests at 0.
bool DesktopInput::GamepadInUse() const {
    for (const auto& [id, pad] : pads_) {
        if (pad.buttons)
            return true;
        if (std::abs(pad.axes[SDL_CONTROLLER_AXIS_LEFTX]) > kStickDeadZone ||
            std::abs(pad.axes[SDL_CONTROLLER_AXIS_LEFTY]) > kStickDeadZone ||
            std::abs(pad.axes[SDL_CONTROLLER_AXIS_RIGHTX]) > kStickDeadZone ||
            std::abs(pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]) > kStickDeadZone ||
            pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > kTriggerDeadZone ||
            pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > kTriggerDeadZone) {
            return true;
        }
    }
    return false;
}

// Held state is emptied first, so that RefreshKey finds nothing down and posts an up for each key
// last reported as down. Pads stay open. Fingers still down are cancelled, while ends already held
// back go out as normal ends.
void DesktopInput::ReleaseAll(EventQueue& events) {
    heldScancodes_.clear();
    for (auto& [id, pad] : pads_) {
        pad.buttons = 0;
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
    }
    for (int k = 1; k < int(Key::Count); ++k)
        RefreshKey(Key(k), events);
    for (int b = 0; b < 3; ++b) {
        if (mouse_[size_t(b)]) {
            mouse_[size_t(b)] = false;
            events.Post(InputEvent::MouseButtonEvent(b, false));
        }
    }
    for (const Touch& t : heldBackEnds_)
        events.Post(InputEvent::TouchEvent(t));
    heldBackEnds_.clear();
    for (const auto& [sdlId, finger] : fingers_) {
        Touch touch;
        touch.fingerId = finger.slot;
        touch.position = finger.position;
        touch.phase = TouchPhase::Canceled;
        events.Post(InputEvent::TouchEvent(touch));
    }
    fingers_.clear();
    // Recomputes the driver controls from the emptied state and posts the new virtual touch count
    // if it changed.
    EndPump(events);
}

// Each held scancode and mouse button counts as one, and gamepads together as one at most: W,
// Space, the left button and a pushed stick give 2 + 1 + 1 = 4.
int DesktopInput::VirtualTouches() const {
    const int mouse = int(std::count(mouse_.begin(), mouse_.end(), true));
    return int(heldScancodes_.size()) + mouse + (GamepadInUse() ? 1 : 0);
}

// Reading clears the request, so several presses before a read count as one.
bool DesktopInput::TakeFullscreenToggle() {
    return std::exchange(fullscreenToggle_, false);
}

bool DesktopInput::TakeScreenshotRequest() {
    return std::exchange(screenshotRequest_, false);
}

// Runs after the frame's events. keys_ already includes mapped pad buttons, so the d-pad and A act
// here as arrow keys and Space do.
void DesktopInput::EndPump(EventQueue& events) {
    auto key = [&](Key k) { return keys_[size_t(k)] ? 1.0f : 0.0f; };
    DriverControls d;
    d.throttle = std::max(key(Key::W), key(Key::Up));
    d.brake = std::max(key(Key::S), key(Key::Down));
    // Opposite directions cancel out: D and A together give 0.
    d.steer = std::max(key(Key::D), key(Key::Right)) - std::max(key(Key::A), key(Key::Left));
    d.handbrake = key(Key::Space);
    d.boost = std::max(key(Key::LeftShift), key(Key::RightShift));
    for (const auto& [id, pad] : pads_) {
        d.throttle = std::max(
            d.throttle, DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], kTriggerDeadZone));
        d.brake = std::max(d.brake,
                           DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], kTriggerDeadZone));
        const float stick = DeadZone(pad.axes[SDL_CONTROLLER_AXIS_LEFTX], kStickDeadZone);
        // The stronger deflection wins, whatever its direction; on a tie the earlier value stays,
        // so a full stick does not override a held steering key.
        if (std::abs(stick) > std::abs(d.steer))
            d.steer = stick;
    }
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    driver_ = d;
    const int touches = VirtualTouches();
    // Posted only on a change, so a steady hold adds no event per frame.
    if (touches != postedVirtualTouches_) {
        postedVirtualTouches_ = touches;
        events.Post(InputEvent::VirtualTouchesEvent(touches));
    }
}

// The pointers remain owned by pads_ and are closed on removal or destruction, so callers should
// not keep or close them.
std::vector<SDL_GameController*> DesktopInput::Controllers() const {
    std::vector<SDL_GameController*> out;
    for (const auto& [id, pad] : pads_) {
        if (pad.controller)
            out.push_back(pad.controller);
    }
    return out;
}

}  // namespace Platform
