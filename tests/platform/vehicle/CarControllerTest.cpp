/*
 * Drives a car built in code over generated ground and checks its speed, steering, jumps,
 * drifting, wheel contacts and its leaving and rejoining of the world. A driving test lays the
 * ground, builds the car, sets a driver input and then runs frames until a condition holds or the
 * time is up. The input goes through the engine's shared provider and stays in force until the
 * next one replaces it, so the order of the Hold and Until calls is the script of the drive.
 * Results are mostly compared with ranges, as they come out of a stepped physics simulation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"
#include "support/TestTrack.h"

using namespace Platform;

namespace {

// Until counts time in these steps, one for each Frames(1), so its seconds are simulated ones and
// do not depend on how fast the test runs.
constexpr double kFrame = 1.0 / 60.0;

class CarTest : public TestSupport::EngineFixture {
protected:
    // Starts at ride height by default, so the car settles on its wheels at once instead of
    // dropping or being pushed out of the ground.
    CarController& Car(Vector3 at = {0, CarAssembly::kRideHeight, 0}) {
        return CarAssembly::Build("Car", at);
    }
    // Writes to one source name, so each call replaces the whole previous input: Hold({.brake =
    // 1}) after full throttle also lets go of the throttle.
    void Hold(DriverInput in) { DriverInputProvider::Of(E()).Set("test", in); }
    // Runs frames until `done` or `seconds` pass; answers the time taken (or -1).
    template <class F>
    double Until(double seconds, F done) {
        // The condition is tested after a frame has run, so success gives at least 1/60 and never
        // 0. That lets callers use "> 0" for "it happened", and a condition that returns false
        // simply runs the full time.
        for (double t = 0; t < seconds; t += kFrame) {
            Frames(1);
            if (done())
                return t + kFrame;
        }
        return -1;
    }
    // Counts wheels on the ground, 0 to 4; each bool adds 0 or 1.
    static int Grounded(const CarController& car) {
        int n = 0;
        for (int i = 0; i < kMainWheelCount; ++i)
            n += car.WheelGrounded(WheelPosition(i));
        return n;
    }
    // Heading in degrees from +Z, growing to the right: forward (0, 0, 1) gives 0 and (1, 0, 0)
    // gives atan2(1, 0), which is 90.
    static float Yaw(const CarController& car) {
        Vector3 f = car.GetTransform().Forward();
        return std::atan2(f.x, f.z) * Math::Rad2Deg;
    }
};

}  // namespace

TEST_F(CarTest, AcceleratesLikeAnArcadeCarAndTopsOutNear180) {
    TestSupport::FlatGround(-20, 20, -20, 2000);
    auto& car = Car();
    Frames(30);
    EXPECT_EQ(Grounded(car), 4);
    EXPECT_NEAR(car.GetTransform().Position().y, CarAssembly::kRideHeight, 0.05f);

    Hold({.throttle = 1});
    double to100 = Until(10, [&] { return car.SpeedKmh() >= 100; });
    // The lower bound also catches a timeout, which Until reports as -1.
    EXPECT_GT(to100, 4.0);
    EXPECT_LT(to100, 5.8);
    EXPECT_GT(car.ForwardSpeedKmh(), 99);  // forward is +Z
    EXPECT_GT(car.Gear(), 1);

    // 180 km/h is 50 m/s, so thirty seconds cover at most about 1500 m and the car is still on the
    // ground laid out to z 2000.
    Until(30, [] { return false; });
    EXPECT_NEAR(car.SpeedKmh(), 180, 6);
    EXPECT_NEAR(car.GetTransform().Position().x, 0, 0.5f);  // it runs straight
    EXPECT_EQ(Grounded(car), 4);
    EXPECT_FALSE(car.IsDrifting());
}

TEST_F(CarTest, BrakeStopsThenReversesAndHeldCarsStayPut) {
    TestSupport::FlatGround(-20, 20, -200, 400);
    auto& car = Car();
    Hold({.throttle = 1});
    Until(4, [] { return false; });
    ASSERT_GT(car.SpeedKmh(), 60);
    Hold({.brake = 1});
    // Uses the signed forward speed, which passes through zero and turns negative once the car
    // backs up.
    double stop = Until(5, [&] { return car.ForwardSpeedKmh() < 1; });
    EXPECT_GT(stop, 0);
    EXPECT_LT(stop, 3.5);
    Until(3, [] { return false; });
    EXPECT_LT(car.ForwardSpeedKmh(), -10);  // held brake at a standstill reverses
    EXPECT_EQ(car.Gear(), -1);

    // The provider still holds the brake that was driving the car backwards, so coming to rest
    // shows that being held wins over the driver's input.
    car.SetHeld(true);
    Until(3, [] { return false; });
    EXPECT_LT(car.SpeedKmh(), 1);
    EXPECT_EQ(car.Input().throttle, 0);
}

TEST_F(CarTest, SteersTowardTheStickAndTightensWithSpeed) {
    TestSupport::FlatGround(-300, 300, -300, 300);
    auto& car = Car();
    Hold({.steer = 1});
    Frames(30);
    // Full stick at a standstill gives the widest wheel angle, the reference for the check at
    // speed below.
    float lockAtRest = car.Wheel(WheelPosition::FrontLeft).steerAngle;
    EXPECT_NEAR(lockAtRest, car.tuning.maxSteerAngle, 0.5f);

    Hold({.throttle = 0.6f, .steer = 0.3f});
    Until(3, [] { return false; });
    EXPECT_GT(Yaw(car), 10);  // positive steer turns right, toward +X
    EXPECT_GT(car.GetTransform().Position().x, 0);

    // Six seconds straight ahead build up speed before the stick goes to full lock; the same stick
    // must then turn the wheel less than three quarters as far as at rest.
    Hold({.throttle = 1});
    Until(6, [] { return false; });
    Hold({.throttle = 1, .steer = 1});
    Frames(30);
    EXPECT_LT(car.Wheel(WheelPosition::FrontRight).steerAngle, lockAtRest * 0.75f);
}

TEST_F(CarTest, RampJumpLandsUprightOnAllFourWheels) {
    TestSupport::FlatGround(-40, 40, -20, 400);
    TestSupport::Ramp(0, 100, 10, 2.0f, 8);
    auto& car = Car();
    // Gives the wheels time to touch down, so that no wheel grounded later means a take-off and
    // not the start.
    Frames(10);
    Hold({.throttle = 1});
    ASSERT_GT(Until(12, [&] { return Grounded(car) == 0; }), 0);
    EXPECT_GT(car.GetTransform().Position().z, 105);
    // The y of the car's up vector is the cosine of its tilt: 1 is upright, and the limit of 0.9
    // allows about 26 degrees. The lowest value is collected on each frame of the flight and for
    // one second after landing.
    float lowestUp = 1;
    double landed = Until(4, [&] {
        lowestUp = std::min(lowestUp, (car.GetTransform().Rotation() * Math::Up).y);
        return Grounded(car) == 4;
    });
    EXPECT_GT(landed, 0.5);
    Until(1, [&] {
        lowestUp = std::min(lowestUp, (car.GetTransform().Rotation() * Math::Up).y);
        return false;
    });
    EXPECT_GT(lowestUp, 0.9f);  // no nose-dive, no roll
    EXPECT_EQ(Grounded(car), 4);
    EXPECT_NEAR(car.GetTransform().Position().x, 0, 1);
}

TEST_F(CarTest, HandbrakeLetsTheTailGoWhereSteeringAloneGrips) {
    TestSupport::FlatGround(-400, 400, -100, 700);
    auto& car = Car();
    Hold({.throttle = 1});
    Until(5, [&] { return car.SpeedKmh() > 80; });
    Hold({.throttle = 0.5f, .steer = 0.5f});
    // Here the timeout is the wanted outcome: -1 means that no drift began within 1.5 s.
    bool slid = Until(1.5, [&] { return car.IsDrifting(); }) > 0;
    EXPECT_FALSE(slid) << "a plain turn at 80 km/h";

    // Back to the start with no rotation, so the handbrake run begins with the same heading as the
    // plain turn.
    car.Teleport({0, CarAssembly::kRideHeight, 0}, Quaternion(1, 0, 0, 0));
    Hold({.throttle = 1});
    Until(5, [&] { return car.SpeedKmh() > 80; });
    Hold({.steer = 0.6f, .handbrake = 1});
    double slide = Until(1.5, [&] { return car.IsDrifting(); });
    EXPECT_GT(slide, 0);
    // A negative result means the car was still drifting after 3 s, which passes as well; a slide
    // that ended must have lasted over half a second.
    double held = Until(3, [&] { return !car.IsDrifting(); });
    EXPECT_TRUE(held < 0 || held > 0.5) << "the slide lasts";
    EXPECT_EQ(Grounded(car), 4);
}

TEST_F(CarTest, WheelsIgnoreTriggerPadsAndReportWhatTheyTouch) {
    auto& ground = TestSupport::FlatGround(-20, 20, -20, 20);
    auto& pad = SceneObject::Create("Pad");
    // The pad reaches from y -0.05 to 0.15, above the ground at 0. A wheel that took triggers for
    // ground would report the pad's collider and a contact near 0.15.
    pad.GetTransform().SetPosition({0, 0.05f, 0});
    auto& box = pad.AddComponent<BoxCollider>();
    box.size = {10, 0.2f, 10};
    box.isTrigger = true;
    auto& car = Car();
    Frames(30);
    EXPECT_EQ(Grounded(car), 4);
    for (int i = 0; i < kMainWheelCount; ++i) {
        const WheelState& w = car.Wheel(WheelPosition(i));
        EXPECT_EQ(w.ground.Get(), ground.GetComponent<Collider>());
        EXPECT_NEAR(w.contactPoint.y, 0, 0.01f);
    }
    EXPECT_LT(car.Wheel(WheelPosition::FrontLeft).position.x, 0);
    EXPECT_GT(car.Wheel(WheelPosition::FrontLeft).position.z,
              car.Wheel(WheelPosition::RearLeft).position.z);

    car.Teleport({0, 30, 0}, Quaternion(1, 0, 0, 0));
    // A physics step is 0.02 s and a frame 1/60 s, so two frames make sure that at least one step
    // sees the new position.
    Frames(2);
    EXPECT_EQ(Grounded(car), 0);
    EXPECT_FALSE(car.Wheel(WheelPosition::RearRight).ground);
}

TEST_F(CarTest, LeavingAndRejoiningTheWorldKeepsTheCarDriving) {
    TestSupport::FlatGround(-20, 20, -20, 400);
    auto& car = Car();
    auto& registry = VehicleRegistry::Of(E());
    EXPECT_EQ(registry.ActivePlayerVehicle(), &car);
    Hold({.throttle = 1});
    Until(2, [] { return false; });
    car.GetSceneObject().SetActive(false);
    EXPECT_EQ(registry.ActivePlayerVehicle(), nullptr);
    float z = car.GetTransform().Position().z;
    Frames(30);
    EXPECT_EQ(car.GetTransform().Position().z, z);  // out of the world: nothing moves it

    // No new Hold is needed: the provider kept the throttle while the car was away, so it drives
    // off by itself.
    car.GetSceneObject().SetActive(true);
    EXPECT_EQ(registry.ActivePlayerVehicle(), &car);
    Until(2, [] { return false; });
    EXPECT_GT(car.GetTransform().Position().z, z + 10);
    EXPECT_EQ(Grounded(car), 4);

    // A rebuilt body (a collider added) takes the vehicle along.
    auto& bumper = SceneObject::Create("Bumper", &car.GetSceneObject());
    bumper.GetTransform().SetLocalPosition({0, 0, 2.2f});
    bumper.AddComponent<BoxCollider>().size = {1.6f, 0.3f, 0.2f};
    // Measured again after the bumper is added, so the distance below is covered by the changed
    // body alone.
    z = car.GetTransform().Position().z;
    Until(1, [] { return false; });
    EXPECT_GT(car.GetTransform().Position().z, z + 5);
    EXPECT_EQ(Grounded(car), 4);
}

TEST_F(CarTest, ACarWithoutABodyLogsAndDoesNothing) {
    auto& o = SceneObject::Create("Bare");
    auto& car = o.AddComponent<CarController>();
    // Five frames hold several physics steps, so the missing body is met while the car is being
    // updated and not just when it is added.
    Frames(5);
    EXPECT_EQ(car.SpeedKmh(), 0);
    EXPECT_EQ(car.Body(), nullptr);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "needs a RigidBody"));
}
