/*
 * Presses simulated fingers on on-screen drive controls and compares the merged driver input with
 * what the held controls should give. A press enters through the UI event system at a control's
 * screen position, the control reports to the input provider under its own source name, and the
 * tests read the combined result back. A finger is known by its pointer id, so its down, move and
 * up calls must share one number. The cases cover single holds, several fingers and sources at
 * once, and controls that vanish while held.
 */
#include <gtest/gtest.h>

#include "game/hud/TouchDriveControl.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class TouchControls : public TestSupport::EngineFixture {
protected:
    TouchControls() : canvas(SceneObject::Create("Canvas")) {
        canvas.AddComponent<Canvas>();
        // All controls hang under this one object, so a test can hide the whole set with a single
        // call.
        controls = &SceneObject::Create("Controls", &canvas);
    }

    TouchDriveControl& Control(const std::string& name, DriveControl kind, Vector2 at) {
        SceneObject& o = SceneObject::Create(name, controls);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta({200, 200});
        o.AddComponent<Image>();
        auto& c = o.AddComponent<TouchDriveControl>();
        // The kind is set once the component is in place, so it has to be assigned before the
        // first press.
        c.control = kind;
        return c;
    }
    // Turns the control's rectangle into a screen point, so a press lands on it wherever a test
    // has placed it.
    Vector2 At(TouchDriveControl& c) {
        return UIEventSystem::ScreenPointOf(*c.GetComponent<RectTransform>());
    }
    UIEventSystem& Events() { return UISystem::Of(E()).Events(); }
    const DriverInput& Held() { return DriverInputProvider::Of(E()).Combined(); }

    SceneObject& canvas;
    // A pointer because the object is created in the constructor body, after the canvas has its
    // component.
    SceneObject* controls = nullptr;
};

TEST_F(TouchControls, EachControlFeedsItsInputWhileHeldAndReleasesIt) {
    struct Case {
        DriveControl kind;
        DriverInput expected;
    };
    // Each row names one field and leaves the others at their defaults, so the equality check also
    // shows that no other input moved.
    const Case cases[] = {
        {DriveControl::Throttle, {.throttle = 1}}, {DriveControl::Brake, {.brake = 1}},
        {DriveControl::Left, {.steer = -1}},       {DriveControl::Right, {.steer = 1}},
        {DriveControl::Boost, {.boost = 1}},       {DriveControl::Handbrake, {.handbrake = 1}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Traced before the increment on the next line, so the number in a failure message matches
        // the control's name.
        SCOPED_TRACE(n);
        auto& control = Control("Control " + std::to_string(n++), c.kind, {0, 0});
        const Vector3 rest = control.GetSceneObject().GetTransform().LocalScale();
        Events().PointerDown(7, At(control));
        EXPECT_TRUE(control.IsHeld());
        EXPECT_EQ(Held(), c.expected);
        EXPECT_LT(control.GetSceneObject().GetTransform().LocalScale().x, rest.x);
        // Sliding off the control keeps it held; lifting the finger anywhere lets go.
        Events().PointerMove(7, {5, 5});
        EXPECT_EQ(Held(), c.expected);
        Events().PointerUp(7, {5, 5});
        EXPECT_FALSE(control.IsHeld());
        EXPECT_EQ(Held(), DriverInput{});
        EXPECT_EQ(control.GetSceneObject().GetTransform().LocalScale(), rest);
        // Every control in this loop sits at the same spot, so the finished one is hidden before
        // the next is pressed there.
        control.GetSceneObject().SetActive(false);
    }
}

TEST_F(TouchControls, ControlsHeldTogetherCombineAndTwoFingersOnOneHoldUntilBothLift) {
    // The 200-wide controls must not overlap: left ends at -600 and right begins at -550.
    auto& throttle = Control("Throttle", DriveControl::Throttle, {600, -300});
    auto& left = Control("Left", DriveControl::Left, {-700, -300});
    auto& right = Control("Right", DriveControl::Right, {-450, -300});
    DriverInputProvider::Of(E()).Set("Keyboard", {.brake = 0.5f});

    Events().PointerDown(1, At(throttle));
    Events().PointerDown(2, At(left));
    EXPECT_EQ(Held(), (DriverInput{.throttle = 1, .brake = 0.5f, .steer = -1}));
    Events().PointerDown(3, At(right));
    EXPECT_EQ(Held().steer, 0);  // left and right cancel out

    Events().PointerUp(2, At(left));
    // Steering goes from -1 + 1 = 0 to 1, so the right control was still counted while the two
    // cancelled out.
    EXPECT_EQ(Held().steer, 1);
    Events().PointerDown(4, At(throttle));  // a second finger on the pedal
    Events().PointerUp(1, At(throttle));
    // Finger 4 keeps the pedal down after finger 1 lifts, and two fingers still give 1, not 2.
    EXPECT_EQ(Held().throttle, 1);
    Events().PointerUp(4, At(throttle));
    Events().PointerUp(3, At(right));
    EXPECT_EQ(Held(), (DriverInput{.brake = 0.5f}));  // the keyboard is left alone
}

TEST_F(TouchControls, ClosingTheScreenOrDisablingTheControlWhileHeldLetsGo) {
    auto& throttle = Control("Throttle", DriveControl::Throttle, {600, -300});
    auto& boost = Control("Boost", DriveControl::Boost, {300, -300});
    Events().PointerDown(1, At(throttle));
    Events().PointerDown(2, At(boost));

    // Only the component is switched off here, its object stays active, and the throttle under the
    // other finger must not be affected.
    boost.SetEnabled(false);
    EXPECT_EQ(Held(), (DriverInput{.throttle = 1}));
    controls->SetActive(false);  // the HUD goes away with a finger still down
    EXPECT_EQ(Held(), DriverInput{});
    EXPECT_FALSE(throttle.IsHeld());

    // The late lift of that finger changes nothing; the control works again once shown.
    Events().PointerUp(1, {0, 0});
    controls->SetActive(true);
    EXPECT_EQ(Held(), DriverInput{});
    // A new finger id shows that the control takes a fresh press after its earlier hold was cut
    // short.
    Events().PointerDown(5, At(throttle));
    EXPECT_EQ(Held(), (DriverInput{.throttle = 1}));
    // The source name is "touch/" followed by the control's path in the scene, which keeps its
    // input apart from other sources such as the keyboard.
    EXPECT_EQ(DriverInputProvider::Of(E()).SourceInput("touch/Canvas/Controls/Throttle").throttle,
              1);
}

}  // namespace
