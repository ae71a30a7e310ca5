#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/TestVehicle.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {
class VehicleServices : public TestSupport::EngineFixture {};
}  // namespace

TEST_F(VehicleServices, TheRegistryFollowsPlayerCarsAndSignalsEveryChange) {
    auto& registry = VehicleRegistry::Of(E());
    int changes = 0;
    const uint64_t counting = registry.Changed().Connect([&] { ++changes; });
    auto& a = TestVehicle::Create("A");
    auto& b = TestVehicle::Create("B");
    EXPECT_EQ(registry.ActivePlayerVehicle(), &b);
    EXPECT_EQ(changes, 2);

    // A car made a non-player one leaves at its next deactivation and never comes back.
    auto& ai = TestVehicle::Create("Traffic");
    ai.isPlayer = false;
    ai.GetSceneObject().SetActive(false);
    ai.GetSceneObject().SetActive(true);
    EXPECT_EQ(registry.ActivePlayerVehicle(), &b);
    EXPECT_EQ(changes, 4);

    a.GetSceneObject().SetActive(false);  // not the active one: no change
    EXPECT_EQ(changes, 4);
    b.GetSceneObject().SetActive(false);
    EXPECT_EQ(registry.ActivePlayerVehicle(), nullptr);
    EXPECT_EQ(changes, 5);
    a.GetSceneObject().SetActive(true);
    b.GetSceneObject().SetActive(true);
    EXPECT_EQ(registry.ActivePlayerVehicle(), &b);
    DestroyImmediate(b.GetSceneObject());
    EXPECT_EQ(registry.ActivePlayerVehicle(), &a);  // the one before takes over
    EXPECT_EQ(changes, 8);
    // The cars left go with the engine, after this body: its counter is gone by then.
    registry.Changed().Disconnect(counting);
}

TEST_F(VehicleServices, DriverInputSourcesCombineAndReportChanges) {
    auto& input = DriverInputProvider::Of(E());
    std::vector<std::string> changed;
    input.Changed().Connect(
        [&](const std::string& s, const DriverInput&) { changed.push_back(s); });
    input.Set("keyboard", {.throttle = 1, .steer = -1});
    input.Set("touch", {.throttle = 0.4f, .brake = 2, .steer = -0.5f, .handbrake = 1});
    input.Set("touch", {.throttle = 0.4f, .brake = 2, .steer = -0.5f, .handbrake = 1});  // same
    input.Set("script", {.boost = std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(input.Combined(), (DriverInput{1, 1, -1, 0, 1}));  // max, summed steer clamped
    EXPECT_EQ(input.SourceInput("touch").brake, 1);
    EXPECT_EQ(changed, (std::vector<std::string>{"keyboard", "touch", "script"}));

    input.Release("keyboard");
    EXPECT_EQ(input.Combined(), (DriverInput{0.4f, 1, -0.5f, 0, 1}));
    input.ReleaseAll();
    EXPECT_EQ(input.Combined(), DriverInput{});

    // The player car reads it each step; other cars take SetInput.
    auto& player = TestVehicle::Create("Player");
    auto& other = TestVehicle::Create("Other");
    other.isPlayer = false;
    other.SetInput({.throttle = 0.25f, .steer = 3});
    input.Set("keyboard", {.throttle = 0.75f});
    Frames(2);
    EXPECT_EQ(player.Throttle(), 0.75f);
    EXPECT_EQ(other.Throttle(), 0.25f);
    EXPECT_EQ(other.Steer(), 1);
}

TEST_F(VehicleServices, TestVehicleReportsWhatTheTestSetsOnARealBody) {
    auto& car = TestVehicle::Create("Double", 500);
    car.speedKmh = 80.7f;
    car.grounded = {true, false, true, false};
    car.drifting = true;
    EXPECT_EQ(car.SpeedKmh(), 80.7f);
    EXPECT_TRUE(car.WheelGrounded(WheelPosition::FrontLeft));
    EXPECT_FALSE(car.Wheel(WheelPosition::FrontRight).grounded);
    EXPECT_TRUE(car.Wheel(WheelPosition::RearLeft).grounded);
    EXPECT_TRUE(car.IsDrifting());
    ASSERT_NE(car.Body(), nullptr);
    // Forces act on the real body: 1000 N over one step on 500 kg.
    struct Push : Component {
        void FixedUpdate() override { GetComponent<RigidBody>()->AddForce({1000, 0, 0}); }
    };
    auto& push = car.GetSceneObject().AddComponent<Push>();
    Frames(2);  // one step of 0.02 s in two frames of 1/60 s
    push.SetEnabled(false);
    EXPECT_NEAR(car.Body()->Velocity().x, 1000 * 0.02f / 500, 1e-5f);
    Frames(10);
    EXPECT_NEAR(car.Body()->Velocity().y, 0, 1e-6f);  // no gravity on the double
}

TEST_F(VehicleServices, FollowCameraTrailsItsTargetAndLeavesHandMovesAlone) {
    auto& target = SceneObject::Create("Car");
    auto& camObject = SceneObject::Create("Camera");
    auto& cam = camObject.AddComponent<FollowCamera>();
    Frames(10);
    EXPECT_EQ(camObject.GetTransform().Position(), Vector3(0));  // no target, no move

    cam.SetTarget(&target);
    target.GetTransform().SetPositionAndRotation({0, 0, 10}, Math::FromEuler({0, 90, 0}));
    Frames(120);
    Vector3 settled = camObject.GetTransform().Position();
    EXPECT_NEAR(settled.x, -cam.distance, 0.05f);  // behind a car facing +X
    EXPECT_NEAR(settled.y, cam.height, 0.05f);
    EXPECT_NEAR(settled.z, 10, 0.05f);
    Vector3 view = camObject.GetTransform().Forward();
    EXPECT_GT(view.x, 0.9f);

    // Smooth: a small move of the target is closed over several frames, not at once.
    target.GetTransform().SetPosition({5, 0, 10});
    Frames(1);
    float gap = glm::distance(camObject.GetTransform().Position(), cam.DesiredPosition());
    EXPECT_GT(gap, 1);
    EXPECT_LT(gap, 5);
    // A teleport further than snapDistance is followed at once.
    target.GetTransform().SetPosition({500, 0, 10});
    Frames(1);
    EXPECT_NEAR(glm::distance(camObject.GetTransform().Position(), cam.DesiredPosition()), 0,
                1e-3f);

    cam.SetEnabled(false);
    camObject.GetTransform().SetPosition({1, 2, 3});
    target.GetTransform().SetPosition({0, 0, 0});
    Frames(30);
    EXPECT_EQ(camObject.GetTransform().Position(), Vector3(1, 2, 3));
}
