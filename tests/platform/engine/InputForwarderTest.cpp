// A backend's own input state reaches the game through the queue: what the engine sees after a
// frame matches what the backend staged, taps inside one frame included.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/InputForwarder.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

class InputForwarderTest : public TestSupport::EngineFixture {
protected:
    InputState staged;  // the backend's own state
    InputForwarder forwarder;
};

TEST_F(InputForwarderTest, StagedChangesArriveAsEventsAndTapsSurvive) {
    staged.SetKey(Key::W, true);
    staged.SetMousePosition({300, 200});
    staged.AddMouseDelta({50, 0});
    Touch t;
    t.fingerId = 1;
    t.position = {10, 10};
    staged.SetTouch(t);
    staged.SetVirtualTouches(2);
    forwarder.Forward(staged, E().Events());
    staged.BeginFrame();
    bool wDown = false, moved = false;
    struct Probe : Component {
        bool* wDown;
        bool* moved;
        void Update() override {
            *wDown = Input::GetKeyDown(Key::W);
            *moved = Input::GetAxis("Mouse X") == 5.0f;
        }
    };
    auto& p = SceneObject::Create("Probe").AddComponent<Probe>();
    p.wDown = &wDown;
    p.moved = &moved;
    Frames(1);
    EXPECT_TRUE(wDown);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 200}));
    EXPECT_EQ(Input::TouchCount(), 3);

    // A key tapped and a click made inside one frame of the backend's.
    staged.SetKey(Key::Space, true);
    staged.SetKey(Key::Space, false);
    staged.SetMouseButton(0, true);
    staged.SetMouseButton(0, false);
    staged.EndTouch(1);
    staged.SetKey(Key::W, false);
    forwarder.Forward(staged, E().Events());
    bool spaceDown = false, clicked = false;
    struct TapProbe : Component {
        bool* spaceDown;
        bool* clicked;
        void Update() override {
            *spaceDown = Input::GetKeyDown(Key::Space);
            *clicked = Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0);
        }
    };
    auto& tp = SceneObject::Create("TapProbe").AddComponent<TapProbe>();
    tp.spaceDown = &spaceDown;
    tp.clicked = &clicked;
    Frames(1);
    EXPECT_TRUE(spaceDown);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::W));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 2);  // the ended touch is gone, the virtual ones stay
}

}  // namespace
