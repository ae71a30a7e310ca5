// The real car, headless, with the game's driving components on it: a ramp jump, a handbrake
// slide, speed zones and the contact relay against the kinds of world objects.
#include <gtest/gtest.h>

#include <memory>

#include "game/driving/HandleTyreGrip.h"
#include "game/driving/SpeedCapture.h"
#include "game/interaction/CheckTriggers.h"
#include "game/interaction/IInteractable.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "support/EngineFixture.h"
#include "support/StuntHud.h"
#include "support/TestTrack.h"

using namespace Platform;
using Global::GlobalManager;
using TestSupport::StuntHud;

namespace {

// Seconds counted for one frame. Until adds it once per frame it runs, so a time limit here is a
// count of frames whatever the time scale does: a limit of 6 gives up after about 360 frames, in
// slow motion too.
constexpr double kFrame = 1.0 / 60.0;

// A world object that counts the relay's calls.
class InteractProbe : public Component, public Game::Interaction::IInteractable {
public:
    int interacts = 0;
    int leaves = 0;
    void Interact() override { ++interacts; }
    void InteractLeave() override { ++leaves; }
};

class DrivingTest : public TestSupport::EngineFixture {
protected:
    // The global game state is static and outlives a test, so it is reset before the HUD is built
    // and each test starts from the same values.
    DrivingTest() {
        GlobalManager::Reset();
        hud = std::make_unique<StuntHud>();
    }
    // The wheel count is static as well. Left alone, the next test would start with this car's
    // last count.
    ~DrivingTest() override {
        GlobalManager::Reset();
        HandleTyreGrip::tiresOnGround = 0;
    }

    // The player's car as the game sets it up: grip handling and the contact relay on its body.
    CarController& Car(Vector3 at = {0, CarAssembly::kRideHeight, 0}) {
        CarController& car = CarAssembly::Build("Car", at);
        grip = &car.GetSceneObject().AddComponent<HandleTyreGrip>();
        car.GetSceneObject().AddComponent<CheckTriggers>();
        return car;
    }
    // Input stays in force until the next Hold, which replaces it whole under the same name.
    // Controls left out of the initializer fall back to their defaults, so leaving out the
    // handbrake lets it go.
    void Hold(DriverInput in) { DriverInputProvider::Of(E()).Set("test", in); }
    template <class F>
    double Until(double seconds, F done) {
        // The condition is tested after each frame, never before the first, so success returns at
        // least one frame's time and -1 can only mean a timeout. True on the third frame gives
        // 0.05.
        for (double t = 0; t < seconds; t += kFrame) {
            Frames(1);
            if (done())
                return t + kFrame;
        }
        return -1;
    }
    void RunFor(double seconds) {
        Until(seconds, [] { return false; });
    }
    // The position is the box's centre: a height of 3 needs y 1.5 to stand on the ground. The
    // object is a root and has no rigid body unless the caller adds one.
    SceneObject& Box(const char* name, Vector3 at, Vector3 size, bool trigger = false) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    // Built after the engine fixture and destroyed before it, as a member of the derived class.
    std::unique_ptr<StuntHud> hud;
    // Not owned: the component belongs to the car's object. Null until Car() runs.
    HandleTyreGrip* grip = nullptr;
};

}  // namespace

TEST_F(DrivingTest, ARampJumpSlowsTimeInTheAirAndPaysOnceOnLanding) {
    TestSupport::FlatGround(-40, 40, -20, 500);
    TestSupport::Ramp(0, 150, 12, 3.5f, 8);
    auto& car = Car();
    Hold({.throttle = 1});
    // The wheel count is also zero before the car has settled at the start, so the first second is
    // ruled out as a take-off.
    ASSERT_GT(Until(15, [] { return HandleTyreGrip::tiresOnGround == 0 && Time::GameTime() > 1; }),
              0);
    float takeOffKmh = car.SpeedKmh();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);

    // Count the payments as they happen.
    int payments = 0;
    // Payments are detected as changes of the total, so the total at take-off is the baseline.
    int cash = GlobalManager::Cash();
    float slowest = 1;
    float air = 0;
    double flight = Until(6, [&] {
        slowest = std::min(slowest, Time::TimeScale());
        // The peak is kept because the counter need not still hold the flight's length once the
        // wheels are down.
        air = std::max(air, grip->AirTime());
        if (GlobalManager::Cash() != cash)
            ++payments, cash = GlobalManager::Cash();
        return HandleTyreGrip::tiresOnGround == kMainWheelCount;
    });
    ASSERT_GT(flight, 0);
    EXPECT_FLOAT_EQ(slowest, 0.5f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);  // back to normal on four wheels
    EXPECT_GT(air, 0.5f);
    // One more second catches a payment that comes after the landing frame.
    RunFor(1);
    if (GlobalManager::Cash() != cash)
        ++payments, cash = GlobalManager::Cash();
    EXPECT_EQ(payments, 1);
    // The floor is a quarter of the take-off speed: leaving the ramp at 100 km/h must bring more
    // than 25.
    EXPECT_GT(cash, int(takeOffKmh * 0.5f * 0.5f));
    EXPECT_TRUE(StuntHud::TextOf(hud->Jump()).find("M Cash :  ") != std::string::npos);
    // Landed upright and still driving.
    EXPECT_GT((car.GetTransform().Rotation() * Math::Up).y, 0.95f);
    EXPECT_GT(car.SpeedKmh(), 40);
}

TEST_F(DrivingTest, AHandbrakeSlidePaysOneDrift) {
    TestSupport::FlatGround(-300, 300, -50, 600);
    auto& car = Car();
    Hold({.throttle = 1});
    Until(8, [&] { return car.SpeedKmh() > 80; });
    Hold({.throttle = 0.3f, .steer = 0.7f, .handbrake = 1});
    float longest = 0;
    RunFor(1.2);
    // Steering and handbrake are let go so that the slide can end, with a little throttle kept on.
    Hold({.throttle = 0.3f});
    Until(4, [&] {
        longest = std::max(longest, grip->DriftTime());
        // The car's own drift state and the grip component's timer are separate, and the drift
        // counts as over only when both have cleared.
        return !car.IsDrifting() && grip->DriftTime() == 0;
    });
    RunFor(0.5);
    EXPECT_GT(GlobalManager::Cash(), 0);
    EXPECT_TRUE(StuntHud::Shown(hud->Drift()));
    EXPECT_EQ(HandleTyreGrip::tiresOnGround, kMainWheelCount);
    // Two more seconds of plain driving would raise this total if the same drift were paid again.
    int paid = GlobalManager::Cash();
    RunFor(2);
    EXPECT_EQ(GlobalManager::Cash(), paid);  // one drift, one payment
}

TEST_F(DrivingTest, SpeedZonesPayAtThirtyAndLetTwentyPass) {
    TestSupport::FlatGround(-20, 20, -20, 200);
    auto& car = Car();
    struct Row {
        float kmh;
        int cash;
    };
    for (Row r : {Row{20, 0}, Row{30.8f, 60}}) {
        SCOPED_TRACE(r.kmh);
        GlobalManager::SetCash(0);
        // The zone spans z 16.5 to 17.5. With its centre at 14 and about 2.1 m of chassis ahead of
        // it, the car starts just short of the zone and enters it rolling.
        auto& zone = Box("SpeedZone", {0, 1, 17}, {8, 2, 1}, true);
        zone.AddComponent<SpeedCapture>();
        car.Teleport({0, CarAssembly::kRideHeight, 14}, Quaternion(1, 0, 0, 0));
        Frames(2);
        // Velocity is in metres per second: 20 km/h becomes about 5.6 and 30.8 about 8.6. No
        // throttle is held, so the car crosses at nearly the speed it was given.
        car.Body()->SetVelocity({0, 0, r.kmh / 3.6f});
        RunFor(2);
        EXPECT_GT(car.GetTransform().Position().z, 19);
        EXPECT_EQ(GlobalManager::Cash(), r.cash);
        // A zone that pays switches itself off, while one passed too slowly stays active.
        EXPECT_EQ(zone.ActiveSelf(), r.cash == 0);
        // Removed at once, so the next row meets only its own zone at the same spot.
        DestroyImmediate(zone);
    }
}

TEST_F(DrivingTest, TheRelayCallsOnlyTheTouchedObjectsOwnInteractable) {
    TestSupport::FlatGround(-20, 20, -20, 200);
    auto& car = Car();
    auto& door = Box("DoorVolume", {0, 1.5f, 25}, {6, 3, 2}, true);
    auto& doorProbe = door.AddComponent<InteractProbe>();
    auto& prop = Box("Crate", {0, 0.5f, 50}, {1, 1, 1});
    prop.AddComponent<RigidBody>().mass = 30;
    auto& propProbe = prop.AddComponent<InteractProbe>();
    auto& propChild = SceneObject::Create("Sticker", &prop).AddComponent<InteractProbe>();
    auto& wall = Box("Wall", {0, 1.5f, 90}, {20, 3, 1});
    auto& wallChild = SceneObject::Create("Sign", &wall).AddComponent<InteractProbe>();
    auto& parent = SceneObject::Create("Fence");
    auto& parentProbe = parent.AddComponent<InteractProbe>();
    // Made by hand because Box creates roots only. The collider sits on the child and the probe on
    // its parent, to show that a contact is not passed up the hierarchy.
    auto& rail = SceneObject::Create("Rail", &parent);
    rail.GetTransform().SetPosition({0, 1.5f, 70});
    auto& railBox = rail.AddComponent<BoxCollider>();
    railBox.size = {6, 3, 1};
    // A trigger, so the car drives through the rail and still reaches the wall behind it.
    railBox.isTrigger = true;

    Hold({.throttle = 0.5f});
    // The door volume ends at z 26, so at 32 the car's tail is clear of it and both colliders have
    // left.
    Until(6, [&] { return car.GetTransform().Position().z > 32; });
    // Each of the car's two colliders (chassis, cabin) enters and leaves the door volume.
    EXPECT_EQ(doorProbe.interacts, 2);
    EXPECT_EQ(doorProbe.leaves, 2);
    Until(6, [&] { return car.GetTransform().Position().z > 60; });
    // A lower bound only, since two colliders and repeated knocks can each bring a call.
    EXPECT_GE(propProbe.interacts, 1);
    EXPECT_EQ(propProbe.leaves, 0);  // solid contacts never end with a call
    int hits = propProbe.interacts;
    Until(10, [&] { return car.GetTransform().Position().z > 88 || car.SpeedKmh() < 1; });
    RunFor(2);  // into the wall and stopped
    // The wall's near face is at z 89.5, so a centre beyond 89 would mean the car had gone into
    // it.
    EXPECT_LT(car.GetTransform().Position().z, 89);
    EXPECT_EQ(propChild.interacts + wallChild.interacts + parentProbe.interacts, 0);
    EXPECT_EQ(propChild.leaves + wallChild.leaves + parentProbe.leaves, 0);
    EXPECT_EQ(doorProbe.interacts, 2);
    (void)hits;
}
