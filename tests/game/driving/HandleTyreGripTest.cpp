#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/driving/HandleTyreGrip.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/TestVehicle.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/EngineFixture.h"
#include "support/StuntHud.h"

using namespace Platform;
using Global::GlobalManager;
using TestSupport::StuntHud;

namespace {

using Wheels = std::array<bool, kMainWheelCount>;  // front-left, front-right, rear-left, rear-right
constexpr Wheels kAll{true, true, true, true};
constexpr Wheels kNone{false, false, false, false};
constexpr Wheels kFront{true, true, false, false};
constexpr Wheels kThree{true, true, true, false};
constexpr Wheels kRearLeft{false, false, true, false};
constexpr double kFrame = 1.0 / 60.0;

class TyreGripTest : public TestSupport::EngineFixture {
protected:
    TyreGripTest() {
        GlobalManager::Reset();
        HandleTyreGrip::tiresOnGround = 0;
        hud = std::make_unique<StuntHud>();
        car = &TestVehicle::Create("Car", 1000);
        grip = Ref<HandleTyreGrip>(&car->GetSceneObject().AddComponent<HandleTyreGrip>());
        Frames(1);
    }
    ~TyreGripTest() override {
        GlobalManager::Reset();
        HandleTyreGrip::tiresOnGround = 0;
    }

    // One frame of `real` seconds with these wheels down.
    void Frame(const Wheels& wheels, double real = kFrame, bool drifting = false) {
        car->grounded = wheels;
        car->drifting = drifting;
        E().Step(real);
    }
    // Lands (or stays) on four wheels, then flies for `seconds` of game time in frames of at
    // most 0.25 s, at normal speed (slow motion made a no-op so the sums are exact).
    void Fly(float seconds) {
        grip->SetSlowmoFactor(1);
        Frame(kAll);
        while (seconds > 0) {
            float dt = std::min(seconds, 0.25f);
            Frame(kNone, dt);
            seconds -= dt;
        }
    }
    void Pause() {
        GlobalManager::isGamePaused = true;
        Time::SetTimeScale(0);
    }
    void Resume() {
        GlobalManager::isGamePaused = false;
        Time::SetTimeScale(1);
    }

    std::unique_ptr<StuntHud> hud;
    TestVehicle* car = nullptr;
    Ref<HandleTyreGrip> grip;
};

}  // namespace

TEST_F(TyreGripTest, TimeScaleAndAirTimeFollowTheWheelsFrameByFrame) {
    struct Row {
        const char* what;
        Wheels wheels;
        double real;
        float scale;
        float airTime;
    };
    const std::vector<Row> rows = {
        {"on four wheels", kAll, kFrame, 1, 0},
        {"first frame in the air: slow motion", kNone, 0.1, 0.5f, 0.1f},
        {"air time counts game time", kNone, 0.1, 0.5f, 0.15f},
        {"two wheels down: still slow", kFront, 0.1, 0.5f, 0},
        {"up again", kNone, 0.1, 0.5f, 0.05f},
        {"pause: the time scale stays 0", kNone, 0.1, 0, 0.05f},
        {"still paused", kNone, 0.1, 0, 0.05f},
        {"resumed in the air: slow again", kNone, 0.1, 0.5f, 0.15f},
        {"three wheels", kThree, 0.1, 0.5f, 0},
        {"all four: normal speed", kAll, 0.1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (std::string(r.what).starts_with("pause"))
            Pause();
        if (std::string(r.what).starts_with("resumed"))
            Resume();
        Frame(r.wheels, r.real);
        EXPECT_FLOAT_EQ(Time::TimeScale(), r.scale);
        EXPECT_NEAR(grip->AirTime(), r.airTime, 1e-6f);
        int down = int(std::count(r.wheels.begin(), r.wheels.end(), true));
        EXPECT_EQ(HandleTyreGrip::tiresOnGround, down);
    }
    EXPECT_EQ(GlobalManager::Cash(), 0);  // no jump was long enough
}

TEST_F(TyreGripTest, EachPhysicsStepPushesByTheAirTimeTheLastFrameLeft) {
    // 1000 kg; grip 2800 x sideways speed, downforce 1100 x |forward speed| at the defaults.
    struct Row {
        const char* what;
        float airborneFor;  // negative: on four wheels
        float yaw;          // degrees, the car's heading
        Vector3 velocity;
        Vector3 force;
    };
    const std::vector<Row> rows = {
        {"grounded: grip against the slide, downforce", -1, 0, {2, 0, 10}, {-5600, -11000, 0}},
        {"reversing presses down the same", -1, 0, {0, 0, -10}, {0, -11000, 0}},
        {"sideways is the car's own right", -1, 90, {0, 0, 2}, {0, 0, -5600}},
        {"0.2 s in the air: still grip", 0.2f, 0, {2, 0, 10}, {-5600, -11000, 0}},
        {"exactly 0.3 s: nothing", 0.3f, 0, {2, 0, 10}, {0, 0, 0}},
        {"past 0.3 s: twice the weight", 0.31f, 0, {2, 0, 10}, {0, -2 * 9.81f * 1000, 0}},
    };
    RigidBody& body = *car->Body();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Frame(kAll);
        if (r.airborneFor > 0)
            Frame(kNone, r.airborneFor);  // one frame at normal speed: exact air time
        ASSERT_FLOAT_EQ(grip->AirTime(), std::max(r.airborneFor, 0.0f));
        car->GetTransform().SetRotation(Math::FromEuler({0, r.yaw, 0}));
        body.SetVelocity(r.velocity);
        btRigidBody& bullet = *body.Bullet();
        bullet.clearForces();
        grip->FixedUpdate();
        Vector3 f = BulletConvert::ToGlm(bullet.getTotalForce());
        EXPECT_NEAR(glm::distance(f, r.force), 0, 0.05f) << f.x << ", " << f.y << ", " << f.z;
        bullet.clearForces();
        car->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
    }
}

TEST_F(TyreGripTest, ALandingPaysOneJumpAtTheFirstWheelDown) {
    struct Row {
        const char* what;
        float kmh;
        float air;
        Wheels landing;
        int cash;          // added
        const char* text;  // null: no message
    };
    const std::vector<Row> rows = {
        {"0.49 s pays nothing", 80, 0.49f, kAll, 0, nullptr},
        {"exactly 0.5 s pays, truncated", 45.9f, 0.5f, kAll, 22, "0.5M Cash :  22.5"},
        {"on one wheel", 80.7f, 1.5f, kRearLeft, 120, "1.5M Cash :  120"},
        {"on four at once: one payment", 80.7f, 1.5f, kAll, 120, "1.5M Cash :  120"},
        {"below 1 km/h: nothing paid, still shown", 0.9f, 1.0f, kAll, 0, "1.0M Cash :  0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GlobalManager::SetCash(1000);
        hud->Jump().floatingImage->GetSceneObject().SetActive(false);
        car->speedKmh = r.kmh;
        Fly(r.air);
        EXPECT_EQ(GlobalManager::Cash(), 1000);  // nothing while in the air
        Frame(r.landing);
        Frame(kAll);
        EXPECT_EQ(GlobalManager::Cash(), 1000 + r.cash);
        EXPECT_EQ(StuntHud::Shown(hud->Jump()), r.text != nullptr);
        if (r.text) {
            EXPECT_EQ(StuntHud::TextOf(hud->Jump()), r.text);
            EXPECT_EQ(hud->cashText->GetText(), std::to_string(1000 + r.cash));
        }
        EXPECT_EQ(grip->AirTime(), 0);
    }
    EXPECT_FALSE(StuntHud::Shown(hud->Drift()));
}

TEST_F(TyreGripTest, ADriftPaysWhenItEndsOnFourWheelsAfterMoreThanHalfASecond) {
    car->speedKmh = 60.2f;
    auto drift = [&](std::vector<double> frames) {
        for (double dt : frames)
            Frame(kAll, dt, true);
    };
    struct Row {
        const char* what;
        std::function<void()> run;
        int cash;
        const char* text;
    };
    const std::vector<Row> rows = {
        {"exactly 0.5 s pays nothing",
         [&] {
             drift({0.25, 0.25});
         },
         0, nullptr},
        {"0.51 s pays",
         [&] {
             drift({0.25, 0.26});
         },
         30, "0.5M Cash :  30.6"},
        {"2.5 s at 60.2 km/h", [&] { drift(std::vector<double>(10, 0.25)); }, 150,
         "2.5M Cash :  150"},
        {"a jump ends it unpaid",
         [&] {
             drift({0.25, 0.25, 0.25});
             Frame(kNone, 0.1, true);
         },
         0, nullptr},
        {"held on three wheels and while paused",
         [&] {
             drift({0.25, 0.25});
             Frame(kThree, 0.25, true);  // held, not counted
             EXPECT_FLOAT_EQ(grip->DriftTime(), 0.5f);
             drift({0.25});
             Pause();
             Frame(kAll, 0.25, false);  // paused: not ended
             EXPECT_FLOAT_EQ(grip->DriftTime(), 0.75f);
             EXPECT_EQ(GlobalManager::Cash(), 0);
             Resume();
         },
         45, "0.8M Cash :  45"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GlobalManager::SetCash(0);
        hud->Drift().floatingImage->GetSceneObject().SetActive(false);
        r.run();
        Frame(kAll, kFrame, false);  // the drift ends on four wheels
        EXPECT_EQ(GlobalManager::Cash(), r.cash);
        EXPECT_EQ(StuntHud::Shown(hud->Drift()), r.text != nullptr);
        if (r.text) {
            EXPECT_EQ(StuntHud::TextOf(hud->Drift()), r.text);
        }
        EXPECT_EQ(grip->DriftTime(), 0);
    }
}

TEST_F(TyreGripTest, MessagesDropInAndHideOnTheirOwnSchedules) {
    grip->SetSlowmoFactor(1);
    car->speedKmh = 100;
    // Runs 1/60 s frames until `until` seconds of game time after `from`.
    auto runUntil = [&](double from, double until, const Wheels& wheels, bool drifting = false) {
        while (Time::GameTime() < from + until - 1e-9)
            Frame(wheels, kFrame, drifting);
    };
    auto jump = [&] {
        double t = Time::GameTime();
        runUntil(t, 31 * kFrame, kNone);  // a little over 0.5 s
        Frame(kAll);
        return Time::GameTime();
    };

    double first = jump();
    // The drop starts above the screen and overshoots its resting place before settling.
    EXPECT_GT(StuntHud::PositionOf(hud->Jump()).y, 400);
    float lowest = 1000;
    while (Time::GameTime() < first + 0.3)
        Frame(kAll), lowest = std::min(lowest, StuntHud::PositionOf(hud->Jump()).y);
    EXPECT_LT(lowest, -290);
    Frame(kAll);
    EXPECT_EQ(StuntHud::PositionOf(hud->Jump()), Vector2(0, -285));
    EXPECT_TRUE(StuntHud::TextOf(hud->Jump()).starts_with("0.5M Cash :  51.666"))
        << StuntHud::TextOf(hud->Jump());

    // A second jump while the first message shows rewrites it; the first hide still comes
    // 1 s after the first drop ended and cuts the second message short.
    double second = jump();
    ASSERT_LT(second - first, 1.0);
    EXPECT_EQ(GlobalManager::Cash(), 102);
    EXPECT_TRUE(StuntHud::Shown(hud->Jump()));
    EXPECT_GT(StuntHud::PositionOf(hud->Jump()).y, 400);  // dropping again
    runUntil(first, 1.25, kAll);
    EXPECT_TRUE(StuntHud::Shown(hud->Jump()));
    runUntil(first, 1.3, kAll);
    EXPECT_FALSE(StuntHud::Shown(hud->Jump()));

    // Jump and drift messages side by side, each hiding on its own clock.
    runUntil(second, 2.0, kAll);
    double start = Time::GameTime();
    runUntil(start, 0.6, kAll, true);
    Frame(kAll);  // the drift ends: paid
    double drifted = Time::GameTime();
    EXPECT_TRUE(StuntHud::Shown(hud->Drift()));
    double jumped = jump();
    EXPECT_TRUE(StuntHud::Shown(hud->Drift()) && StuntHud::Shown(hud->Jump()));
    runUntil(drifted, 1.3, kAll);
    EXPECT_FALSE(StuntHud::Shown(hud->Drift()));
    EXPECT_TRUE(StuntHud::Shown(hud->Jump()));
    runUntil(jumped, 1.3, kAll);
    EXPECT_FALSE(StuntHud::Shown(hud->Jump()));
}

TEST_F(TyreGripTest, WithoutAVehicleNothingHappensUntilOneArrives) {
    DestroyImmediate(car->GetSceneObject());
    Time::SetTimeScale(0.7f);
    Frames(30);
    EXPECT_EQ(Time::TimeScale(), 0.7f);  // left alone
    EXPECT_FALSE(grip);                  // it went with the car

    auto& holder = SceneObject::Create("Holder");
    auto& lone = holder.AddComponent<HandleTyreGrip>();
    Frames(5);
    EXPECT_EQ(Time::TimeScale(), 0.7f);
    lone.FixedUpdate();
    EXPECT_FALSE(lone.controllerV3);

    auto& next = TestVehicle::Create("Next");  // the changed signal hands it over
    EXPECT_EQ(lone.controllerV3.Get(), &next);
    next.grounded = kNone;
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

// The garage hides every car but the one shown: a car's handler that was off while another car
// was active takes its own car back when the car is shown again.
TEST_F(TyreGripTest, ACarShownAgainIsHandledAgain) {
    car->GetSceneObject().SetActive(false);
    auto& other = TestVehicle::Create("Other");
    Frames(1);
    car->GetSceneObject().SetActive(true);
    other.GetSceneObject().SetActive(false);
    Frames(1);
    ASSERT_EQ(VehicleRegistry::Of(E()).ActivePlayerVehicle(), car);
    EXPECT_EQ(grip->controllerV3.Get(), car);
    car->grounded = kNone;
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0.5f);  // in the air: slow motion
}

TEST_F(TyreGripTest, WithoutTheUIManagerTheJumpIsStillPaid) {
    DestroyImmediate(hud->manager->GetSceneObject());
    car->speedKmh = 50;
    Fly(1.0f);
    Frame(kAll);
    EXPECT_EQ(GlobalManager::Cash(), 50);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no UIManager"));
    // (The messages went with the manager: there is nothing left to look at.)
}
