// The autopilot drives the real car where it is sent, presses what shows up, and never hangs
// on a task that cannot finish.
#include <gtest/gtest.h>

#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/GameHooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "support/EngineFixture.h"
#include "support/TestTrack.h"

using namespace Platform;
using namespace StuntDrive;

namespace {

class AutopilotTest : public TestSupport::EngineFixture {
protected:
    AutopilotTest() : host(E()), pilot(E(), host) { InstallAutomationHooks(E(), host); }
    // Runs the route to its end (at most `seconds`); answers the seconds it took.
    double Run(double seconds) {
        double t = 0;
        while (pilot.BeforeFrame() && t < seconds) {
            Frames(1);
            t += Engine::kHeadlessFrame;
        }
        return t;
    }
    EngineAutomationHost host;
    Autopilot pilot;
};

TEST(Pursuit, SteersTowardTheTargetAndSlowsForSharpTurns) {
    CarPose car{{0, 0, 0}, {0, 0, 1}, 60};
    DriveInput right = Pursue(car, {10, 0, 10}, 80);  // 45 degrees to the right
    EXPECT_FLOAT_EQ(right.steer, 1.0f);
    DriveInput left = Pursue(car, {-1, 0, 20}, 80);
    EXPECT_LT(left.steer, 0.0f);
    EXPECT_GT(left.steer, -0.2f);
    EXPECT_GT(left.throttle, 0.0f);  // 60 of 80 km/h on a nearly straight line
    DriveInput behind = Pursue(car, {0, 0, -30}, 80);
    EXPECT_GT(behind.brake, 0.0f);  // far too fast to turn round
    EXPECT_EQ(behind.throttle, 0.0f);
}

TEST_F(AutopilotTest, DrivesTheRealCarThroughAnLAndBack) {
    TestSupport::FlatGround(-80, 80, -80, 120);
    CarAssembly::Build("Car", {0, CarAssembly::kRideHeight, 0});
    Frames(10);
    pilot.DriveTo("north", {0, 0, 70}, 60, 4, 20)
        .DriveTo("east", {50, 0, 70}, 40, 4, 20)
        .DriveTo("home", {0, 0, 0}, 50, 4, 30);
    double took = Run(80);
    EXPECT_TRUE(pilot.Finished());
    EXPECT_EQ(pilot.Failures(), 0) << pilot.Report().dump(1);
    EXPECT_LT(took, 60);
    auto m = pilot.Report()["milestones"];
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[2]["task"], "home");
    EXPECT_EQ(m[2]["result"], "done");
}

TEST_F(AutopilotTest, PressesWhatAppearsAndGivesUpOnWhatNeverDoes) {
    SceneObject& panel = SceneObject::Create("Menu");
    panel.SetActive(false);
    SceneObject& play = SceneObject::Create("Play", &panel);
    play.AddComponent<Image>();
    int clicks = 0;
    play.AddComponent<Button>().OnClick().AddListener([&] { ++clicks; });
    pilot.Press("Menu/Play", 5).WaitActive("Nowhere", 2).Wait(1);
    for (int f = 0; f < 60; ++f) {
        pilot.BeforeFrame();
        Frames(1);
    }
    EXPECT_EQ(clicks, 0);  // not pressed while hidden
    panel.SetActive(true);
    Run(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pilot.Finished());
    EXPECT_EQ(pilot.Failures(), 1);
    auto m = pilot.Report()["milestones"];
    EXPECT_EQ(m[1]["result"], "timed out");
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "wait for Nowhere: timed out"));
}

}  // namespace
