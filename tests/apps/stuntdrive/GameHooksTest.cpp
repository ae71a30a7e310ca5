// The script actions reach the real packages: presses click buttons, drives hold the car's
// controls, moves teleport the player car, and dumps describe it.
#include <gtest/gtest.h>

#include "apps/stuntdrive/GameHooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/TestVehicle.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using namespace StuntDrive;

namespace {

// Runs the automation host against a real engine with real buttons, driver input and a test
// vehicle. Each test calls the host as a script would and then looks at the engine side: the click
// count, the combined driver input, or the described state. Refusals are checked by their exact
// error text, and frames are stepped by hand between setting up and acting.
class GameHooksTest : public TestSupport::EngineFixture {
protected:
    GameHooksTest() : host(E()) { InstallAutomationHooks(E(), host); }
    EngineAutomationHost host;
};

TEST_F(GameHooksTest, PressClicksTheButtonAndRefusesWhatCannotBeClicked) {
    SceneObject& play = SceneObject::Create("Play");
    play.AddComponent<Image>();
    auto& button = play.AddComponent<Button>();
    int clicks = 0;
    button.OnClick().AddListener([&] { ++clicks; });
    SceneObject::Create("Label");
    Frames(1);
    std::string error;
    EXPECT_TRUE(host.Press("Play", error)) << error;
    EXPECT_EQ(clicks, 1);
    // "Label" exists but has no Button, so the error speaks of the button and not of a missing
    // object.
    EXPECT_FALSE(host.Press("Label", error));
    EXPECT_EQ(error, "\"Label\" has no button");
    button.SetInteractable(false);
    EXPECT_FALSE(host.Press("Play", error));
    EXPECT_EQ(error, "the button \"Play\" is not interactable");
    // Still 1: a refused press must not reach the listener.
    EXPECT_EQ(clicks, 1);
}

TEST_F(GameHooksTest, DriveHoldsTheControlsAndMoveNeedsAPlayerCar) {
    std::string error;
    EXPECT_FALSE(host.MoveCar({0, 1, 0}, {0, 90, 0}, error));
    EXPECT_EQ(error, "no player car is active");
    nlohmann::json state;
    host.DescribeState(state);
    EXPECT_TRUE(state["vehicle"].is_null());

    // The values go in by position: the first is throttle, the third steer, and the fourth, a
    // bool, reads back as a handbrake of 1.0.
    ASSERT_TRUE(host.Drive({1.0f, 0.0f, -0.5f, true, false}, error));
    const DriverInput& held = DriverInputProvider::Of(E()).Combined();
    EXPECT_FLOAT_EQ(held.throttle, 1.0f);
    EXPECT_FLOAT_EQ(held.steer, -0.5f);
    EXPECT_FLOAT_EQ(held.handbrake, 1.0f);
    // An empty input lets go of everything held by the call before.
    ASSERT_TRUE(host.Drive({}, error));
    EXPECT_EQ(DriverInputProvider::Of(E()).Combined(), DriverInput{});

    TestVehicle& car = TestVehicle::Create("Car");
    car.speedKmh = 42.5f;
    Frames(1);
    ASSERT_TRUE(host.MoveCar({10, 2, -3}, {0, 90, 0}, error)) << error;
    // Cleared so that the null vehicle described earlier cannot be mistaken for this answer.
    state = {};
    host.DescribeState(state);
    ASSERT_TRUE(state["vehicle"].is_object());
    EXPECT_EQ(state["vehicle"]["name"], "Car");
    EXPECT_NEAR(state["vehicle"]["position"][0].get<double>(), 10, 1e-4);
    EXPECT_NEAR(state["vehicle"]["rotation"][1].get<double>(), 90, 1e-3);
    EXPECT_DOUBLE_EQ(state["vehicle"]["speedKmh"].get<double>(), 42.5);
}

}  // namespace
