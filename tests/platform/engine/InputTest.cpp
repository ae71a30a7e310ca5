// Input as game code reads it: edges last one frame, "Mouse X" is the pointer's motion, touches
// and the desktop's virtual touches add up.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

using InputTest = TestSupport::EngineFixture;

TEST_F(InputTest, KeyAndButtonEdgesLastOneFrame) {
    InputState& in = E().GetInput();
    in.BeginFrame();
    in.SetKey(Key::W, true);
    in.SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    in.BeginFrame();
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::W));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    in.SetKey(Key::W, false);
    in.SetMouseButton(0, false);
    EXPECT_TRUE(in.GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range reads as not held
}

TEST_F(InputTest, PointerAxesAndTouchCount) {
    InputState& in = E().GetInput();
    in.BeginFrame();
    in.AddMouseDelta({30, -10});
    in.AddMouseDelta({20, 0});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Horizontal"));
    in.BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    in.SetTouch({1, {10, 10}, {0, 0}, TouchPhase::Began});
    in.SetTouch({2, {50, 10}, {0, 0}, TouchPhase::Began});
    in.SetVirtualTouches(1);
    EXPECT_EQ(Input::TouchCount(), 3);
    in.EndTouch(1);
    in.BeginFrame();  // ended touches are gone the frame after
    in.SetVirtualTouches(0);
    EXPECT_EQ(Input::TouchCount(), 1);
}

}  // namespace
