// SDL events through DesktopInput into the engine's input, as a frame sees them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/sdl/DesktopInput.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event MouseButtonEvent(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class DesktopInputTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override { input.SetWindowSize(640, 360, 1280, 720); }

    // One pump of these events, then the start of a frame: what that frame's code reads.
    const InputState& Pump(const std::vector<SDL_Event>& sdlEvents) {
        E().GetInput().BeginFrame();  // the end of the frame before
        input.BeginPump(E().Events());
        for (const SDL_Event& e : sdlEvents)
            input.Handle(e, E().Events());
        input.EndPump(E().Events());
        E().Events().BeginFrame(1.0 / 60, ++frame);
        return E().GetInput();
    }

    DesktopInput input;
    int64_t frame = 0;
};

TEST_F(DesktopInputTest, KeysMakeTheDriverControls) {
    struct Case {
        const char* name;
        std::initializer_list<SDL_Scancode> held;
        DriverControls want;
    };
    const Case cases[] = {
        {"W", {SDL_SCANCODE_W}, {1, 0, 0, 0, 0}},
        {"Up and S", {SDL_SCANCODE_UP, SDL_SCANCODE_S}, {1, 1, 0, 0, 0}},
        {"A", {SDL_SCANCODE_A}, {0, 0, -1, 0, 0}},
        {"Right", {SDL_SCANCODE_RIGHT}, {0, 0, 1, 0, 0}},
        {"A and Right cancel", {SDL_SCANCODE_A, SDL_SCANCODE_RIGHT}, {0, 0, 0, 0, 0}},
        {"Space", {SDL_SCANCODE_SPACE}, {0, 0, 0, 0, 1}},
        {"right Shift", {SDL_SCANCODE_RSHIFT}, {0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Scancode code : c.held)
            input.Handle(KeyEvent(code, true), E().Events());
        Pump({});
        const DriverControls& d = input.Driver();
        EXPECT_EQ(d.throttle, c.want.throttle);
        EXPECT_EQ(d.brake, c.want.brake);
        EXPECT_EQ(d.steer, c.want.steer);
        EXPECT_EQ(d.boost, c.want.boost);
        EXPECT_EQ(d.handbrake, c.want.handbrake);
        for (SDL_Scancode code : c.held)
            input.Handle(KeyEvent(code, false), E().Events());
        Pump({});
    }
}

TEST_F(DesktopInputTest, AHeldKeyIsOnePressAndCountsAsATouch) {
    const InputState& s = Pump({KeyEvent(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(s.GetKeyDown(Key::W));
    EXPECT_EQ(s.TouchCount(), 1);
    Pump({KeyEvent(SDL_SCANCODE_W, true, true), KeyEvent(SDL_SCANCODE_W, true, true)});
    EXPECT_TRUE(s.GetKey(Key::W));
    EXPECT_FALSE(s.GetKeyDown(Key::W)) << "key repeats are not new presses";
    EXPECT_EQ(s.TouchCount(), 1);
    Pump({KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_TRUE(s.GetKeyUp(Key::W));
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST_F(DesktopInputTest, MousePositionIsInDrawablePixelsFromTheBottomLeft) {
    // The window is 640 x 360 in event coordinates over a 1280 x 720 drawable.
    const InputState& s = Pump({MouseButtonEvent(true, 100, 60)});
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    EXPECT_EQ(s.MousePosition(), Vector2(200, 600));
    EXPECT_EQ(s.TouchCount(), 1) << "a held mouse button counts as a touch";
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 60;
    move.motion.xrel = 10;
    Pump({move});
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), 2.0f);  // 20 pixels
    Pump({MouseButtonEvent(false, 110, 60)});
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST_F(DesktopInputTest, AQuickTapIsAPressThenARelease) {
    // Down and up between two frames: the press shows in one frame, the release in the next.
    const InputState& s = Pump({FingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
                                FingerEvent(SDL_FINGERMOTION, 77, 0.5f, 0.3f),
                                FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.3f)});
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(s.Touches()[0].fingerId, 0);
    EXPECT_EQ(s.Touches()[0].position, Vector2(640, 504));
    // A second finger in the next frame does not take the slot still ending.
    Pump({FingerEvent(SDL_FINGERDOWN, 78, 0.1f, 0.1f)});
    ASSERT_EQ(s.Touches().size(), 2u);
    for (const Touch& t : s.Touches()) {
        if (t.fingerId == 0)
            EXPECT_EQ(t.phase, TouchPhase::Ended);
        else
            EXPECT_EQ(t.phase, TouchPhase::Began) << "finger " << t.fingerId;
    }
    Pump({});
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].fingerId, 1);
}

TEST_F(DesktopInputTest, ReleaseAllLetsGoOfEverything) {
    Pump({KeyEvent(SDL_SCANCODE_SPACE, true), MouseButtonEvent(true, 1, 1),
          FingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    ASSERT_EQ(E().GetInput().TouchCount(), 3);
    E().GetInput().BeginFrame();
    input.ReleaseAll(E().Events());
    E().Events().BeginFrame(1.0 / 60, ++frame);
    const InputState& s = E().GetInput();
    EXPECT_TRUE(s.GetKeyUp(Key::Space));
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(input.Driver().handbrake, 0.0f);
    Pump({});
    EXPECT_EQ(s.TouchCount(), 0);
}

// The pause key on both devices: Esc on the keyboard, Start on a gamepad (a virtual one here).
TEST_F(DesktopInputTest, EscAndAGamepadsStartAreThePauseKey) {
    EXPECT_TRUE(Pump({KeyEvent(SDL_SCANCODE_ESCAPE, true)}).GetKeyDown(Key::Escape));
    Pump({KeyEvent(SDL_SCANCODE_ESCAPE, false)});

    ASSERT_TRUE(input.OpenGamepads());
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    auto pending = [] {
        std::vector<SDL_Event> out;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            out.push_back(e);
        return out;
    };
    Pump(pending());  // the pad arrives and is opened
    ASSERT_EQ(input.Controllers().size(), 1u);
    SDL_Joystick* pad = SDL_GameControllerGetJoystick(input.Controllers()[0]);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickUpdate();
    EXPECT_TRUE(Pump(pending()).GetKeyDown(Key::Escape));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickUpdate();
    EXPECT_TRUE(Pump(pending()).GetKeyUp(Key::Escape));
    SDL_JoystickDetachVirtual(device);
}

}  // namespace
