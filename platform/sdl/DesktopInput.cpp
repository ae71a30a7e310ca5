#include "platform/sdl/DesktopInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Platform {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

struct PadKey {
    int button;
    Key key;
};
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

float DeadZone(float v, float zone) {
    const float a = std::abs(v);
    if (a <= zone)
        return 0.0f;
    return std::copysign((a - zone) / (1.0f - zone), v);
}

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

DesktopInput::~DesktopInput() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
    if (gamepadsOpen_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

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

void DesktopInput::SetWindowSize(int windowWidth, int windowHeight, int drawableWidth,
                                 int drawableHeight) {
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    scaleX_ = float(drawableWidth_) / float(std::max(windowWidth, 1));
    scaleY_ = float(drawableHeight_) / float(std::max(windowHeight, 1));
}

Vector2 DesktopInput::ToPixels(float x, float y) const {
    return {x * scaleX_, float(drawableHeight_) - y * scaleY_};
}

void DesktopInput::BeginFrame(InputState& state) {
    state.BeginFrame();
}

int DesktopInput::FingerSlot(int64_t fingerId, bool create) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    int slot = 0;
    for (bool taken = true; taken; ++slot) {
        taken = std::any_of(fingers_.begin(), fingers_.end(),
                            [&](const auto& f) { return f.second == slot; });
        if (!taken)
            break;
    }
    fingers_[fingerId] = slot;
    return slot;
}

bool DesktopInput::Handle(const SDL_Event& event, InputState& state) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = int(event.key.keysym.scancode);
            const bool down = event.type == SDL_KEYDOWN;
            if (down) {
                heldScancodes_.insert(code);
            } else {
                heldScancodes_.erase(code);
            }
            const Key key = MapScancode(code);
            if (key != Key::Unknown)
                state.SetKey(key, down || HeldOnPad(key));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return true;
            const int button = MouseButton(event.button.button);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (button < 0)
                return true;
            if (down != state.GetMouseButton(button))
                heldMouseButtons_ += down ? 1 : -1;
            heldMouseButtons_ = std::max(heldMouseButtons_, 0);
            state.SetMousePosition(ToPixels(float(event.button.x), float(event.button.y)));
            state.SetMouseButton(button, down);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            state.SetMousePosition(ToPixels(float(event.motion.x), float(event.motion.y)));
            state.AddMouseDelta(
                {float(event.motion.xrel) * scaleX_, -float(event.motion.yrel) * scaleY_});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            const int slot = FingerSlot(event.tfinger.fingerId, down);
            if (slot < 0)
                return true;
            Touch touch;
            touch.fingerId = slot;
            touch.position = {event.tfinger.x * float(drawableWidth_),
                              (1.0f - event.tfinger.y) * float(drawableHeight_)};
            touch.phase = down ? TouchPhase::Began : TouchPhase::Moved;
            if (event.type == SDL_FINGERUP) {
                touch.phase = TouchPhase::Ended;
                fingers_.erase(event.tfinger.fingerId);
            }
            state.SetTouch(touch);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleController(event, state);
            return true;
        default:
            return false;
    }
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

void DesktopInput::SetPadButton(Pad& pad, int button, bool down, InputState& state) {
    if (button < 0 || button >= 32)
        return;
    if (down) {
        pad.buttons |= 1u << button;
    } else {
        pad.buttons &= ~(1u << button);
    }
    for (const PadKey& pk : kPadKeys) {
        if (pk.button == button)
            state.SetKey(pk.key, HeldOnPad(pk.key) || HeldOnKeyboard(pk.key));
    }
}

void DesktopInput::HandleController(const SDL_Event& event, InputState& state) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
        if (!c) {
            Log::Warning(std::string("[input] cannot open a game controller: ") + SDL_GetError());
            return;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (pads_.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        pads_[id].controller = c;
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("[input] game controller connected: ") + (name ? name : "unnamed"));
        return;
    }
    auto it = pads_.find(event.cdevice.which);
    if (it == pads_.end())
        return;
    Pad& pad = it->second;
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const uint32_t held = pad.buttons;
        for (int b = 0; b < 32; ++b) {
            if (held & (1u << b))
                SetPadButton(pad, b, false, state);
        }
        SDL_GameControllerClose(pad.controller);
        pads_.erase(it);
        Log::Info("[input] game controller disconnected");
    } else if (event.type == SDL_CONTROLLERAXISMOTION) {
        if (event.caxis.axis < 6)
            pad.axes[event.caxis.axis] = float(event.caxis.value) / 32767.0f;
    } else {
        SetPadButton(pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, state);
    }
}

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

void DesktopInput::ReleaseAll(InputState& state) {
    heldScancodes_.clear();
    for (int k = 1; k < int(Key::Count); ++k)
        state.SetKey(Key(k), false);
    for (int b = 0; b < 3; ++b)
        state.SetMouseButton(b, false);
    heldMouseButtons_ = 0;
    for (const auto& [sdlId, slot] : fingers_)
        state.EndTouch(slot);
    fingers_.clear();
    for (auto& [id, pad] : pads_) {
        pad.buttons = 0;
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
    }
}

int DesktopInput::VirtualTouches() const {
    return int(heldScancodes_.size()) + heldMouseButtons_ + (GamepadInUse() ? 1 : 0);
}

void DesktopInput::EndFrame(InputState& state) {
    auto key = [&](Key k) { return state.GetKey(k) ? 1.0f : 0.0f; };
    DriverControls d;
    d.throttle = std::max(key(Key::W), key(Key::Up));
    d.brake = std::max(key(Key::S), key(Key::Down));
    d.steer = std::max(key(Key::D), key(Key::Right)) - std::max(key(Key::A), key(Key::Left));
    d.handbrake = key(Key::Space);
    d.boost = std::max(key(Key::LeftShift), key(Key::RightShift));
    for (const auto& [id, pad] : pads_) {
        d.throttle = std::max(
            d.throttle, DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], kTriggerDeadZone));
        d.brake = std::max(d.brake,
                           DeadZone(pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], kTriggerDeadZone));
        const float stick = DeadZone(pad.axes[SDL_CONTROLLER_AXIS_LEFTX], kStickDeadZone);
        if (std::abs(stick) > std::abs(d.steer))
            d.steer = stick;
    }
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    driver_ = d;
    state.SetVirtualTouches(VirtualTouches());
}

std::vector<SDL_GameController*> DesktopInput::Controllers() const {
    std::vector<SDL_GameController*> out;
    for (const auto& [id, pad] : pads_)
        out.push_back(pad.controller);
    return out;
}

}  // namespace Platform
