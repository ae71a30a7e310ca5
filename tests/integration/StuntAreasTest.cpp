// The stunt areas off the roads, with the real car in the shipped scenes: the loop south of the
// ramp park taken at speed goes over the top and out beside the way in, taken slowly it rolls
// back down; the jump over the lake clears the water onto the far shore, and a car that drops
// into the lake is put back on the shore.
#include <gtest/gtest.h>

#include <cmath>

#include "integration/ShippedGameplay.h"
#include "platform/physics/RigidBody.h"

using namespace Platform;

namespace {

class StuntAreas : public TestSupport::ShippedGameplay {
protected:
    using ShippedGameplay::Drive;

    struct Run {
        float highest = 0;        // the car's highest point
        bool upsideDown = false;  // ever on its roof up there (over the top)
        Vector3 end{0, 0, 0};
        Vector3 endUp{0, 1, 0};
        float endHeading = 0;  // degrees, 0 = +Z
        float endKmh = 0;
    };

    // The car put at `at` facing `heading`, moving at `kmh`, then `seconds` with `pedals`.
    Run Drive(const Vector3& at, float heading, float kmh, double seconds,
              DriverInput pedals = {.throttle = 1}) {
        CarController* car = Player();
        const Quaternion turn = Math::FromEuler({0, heading, 0});
        car->Teleport(at, turn);
        car->Body()->SetVelocity(turn * Math::Forward * (kmh / 3.6f));
        DriverInputProvider::Of(E()).Set("test", pedals);
        Run run;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            Frames(1);
            const Transform& t = car->GetTransform();
            run.highest = std::max(run.highest, t.Position().y);
            run.upsideDown = run.upsideDown || (t.Up().y < -0.5f && t.Position().y > 10);
        }
        DriverInputProvider::Of(E()).Release("test");
        const Transform& t = car->GetTransform();
        run.end = t.Position();
        run.endUp = t.Up();
        run.endHeading = std::atan2(t.Forward().x, t.Forward().z) * 180 / 3.14159265f;
        run.endKmh = car->SpeedKmh();
        return run;
    }
};

// The loop's way in runs east along z = -655 from its start line at x = 305 and reaches it at
// x = 330; the way out runs east beside it, 10 m to the south. Flat out from the line, with the
// boost or without, the car goes round.
TEST_F(StuntAreas, TheLoopFromItsStartLineGoesOverTheTopAndOutBesideTheWayIn) {
    IntoTheWorld();
    for (float boost : {0.0f, 1.0f}) {
        SCOPED_TRACE(boost);
        const Run run = Drive({305, 0.8f, -655}, 90, 0, 8, {.throttle = 1, .boost = boost});
        EXPECT_GT(run.highest, 21) << "never at the top";
        EXPECT_TRUE(run.upsideDown) << "never over the top";
        EXPECT_GT(run.end.x, 370) << "not out of the loop";
        EXPECT_LT(run.end.z, -658) << "not out on the side of the way out";
        EXPECT_GT(run.endUp.y, 0.95f) << "not on its wheels";
        EXPECT_NEAR(run.endHeading, 90, 15);
    }
    EXPECT_EQ(NewErrors(), "");
}

// Too slow for the top, the car rolls back down the way in, on its wheels.
TEST_F(StuntAreas, TheLoopTakenSlowlyRollsBackDown) {
    IntoTheWorld();
    for (float kmh : {20.0f, 30.0f, 45.0f}) {
        SCOPED_TRACE(kmh);
        const Run run = Drive({326, 0.8f, -655}, 90, kmh, 6, {});
        const Vector3& at = run.end;
        EXPECT_GT(run.highest, 1.5f) << "never on the loop";
        EXPECT_LT(run.highest, 20) << "too high for its speed";
        EXPECT_FALSE(run.upsideDown);
        EXPECT_GT(run.endUp.y, 0.95f);
        EXPECT_LT(at.y, 1.5f) << "not back on the ground";
        EXPECT_LT(at.x, 345) << "not back on the way in";
    }
    EXPECT_EQ(NewErrors(), "");
}

// Far too fast for its springs the loop throws the car about, maybe onto its roof; the HUD's
// Reset puts it back on its wheels at the spawn point.
TEST_F(StuntAreas, AfterARunTooFastForTheLoopResetPutsTheCarBackOnItsWheels) {
    IntoTheWorld();
    Drive({300, 0.8f, -655}, 90, 150, 6, {.throttle = 1, .boost = 1});
    Tap("Canvas/Gameplay/Reset");
    Seconds(1);
    const Transform& t = Player()->GetTransform();
    EXPECT_GT(t.Up().y, 0.95f);
    EXPECT_GT(t.Position().z, -300) << "Reset left it at the loop";
    EXPECT_LT(Player()->SpeedKmh(), 2);
    EXPECT_EQ(NewErrors(), "");
}

// The water jump's ramp rises north-north-east (heading 15) from its lip at (-628, 168) on the
// lake's south shore; the landing ramp across the water comes down onto the east shore. A car
// short of it is put back at the run-up's start, one that drops in elsewhere on the nearest
// shore.
TEST_F(StuntAreas, TheWaterJumpClearsTheLakeAndACarInTheWaterIsPutBackOnTheShore) {
    IntoTheWorld();
    const Quaternion heading = Math::FromEuler({0, 15, 0});
    const Vector3 lip(-628, 0.8f, 168);
    const Vector3 runUp = lip - heading * Math::Forward * 40.0f;
    {
        // Flat out with the boost from the start of the run-up, 160 m before the lip.
        const Run run =
            Drive(lip - heading * Math::Forward * 160.0f, 15, 0, 14, {.throttle = 1, .boost = 1});
        EXPECT_GT(run.highest, 9) << "never off the ramp";
        EXPECT_GT(run.end.z, 260) << "short of the far shore";
        EXPECT_GT(run.end.y, 0) << "in the water";
        EXPECT_GT(run.endUp.y, 0.9f) << "not on its wheels";
    }
    {
        // Too slow: it drops into the lake and is lifted out at the run-up's start.
        Drive(runUp, 15, 75, 0.5, {});
        float lowest = 100;
        for (int frame = 0; frame < 20 * 60 && Player()->GetTransform().Position().z > 40;
             ++frame) {
            Frames(1);
            lowest = std::min(lowest, Player()->GetTransform().Position().y);
        }
        Seconds(1);
        const Transform& t = Player()->GetTransform();
        EXPECT_LT(lowest, -2) << "never in the water";
        EXPECT_GT(t.Position().y, 0) << "left in the water";
        EXPECT_LT(t.Position().z, 40) << "not back at the run-up";
        EXPECT_GT(t.Up().y, 0.95f);
        EXPECT_LT(Player()->SpeedKmh(), 5);
    }
    {
        // Into the water further north: back on the east quay beside it, facing away.
        Player()->Teleport({-640, 2, 450}, Math::FromEuler({0, 0, 0}));
        for (int frame = 0; frame < 20 * 60 && Player()->GetTransform().Position().x < -600;
             ++frame) {
            Frames(1);
        }
        Seconds(1);
        const Transform& t = Player()->GetTransform();
        EXPECT_NEAR(t.Position().x, -592, 1.5f);
        EXPECT_NEAR(t.Position().z, 450, 1.5f);
        EXPECT_GT(t.Forward().x, 0.95f) << "not facing away from the water";
        EXPECT_GT(t.Up().y, 0.95f);
    }
    EXPECT_EQ(NewErrors(), "");
}

// During the lake's level the level's own water fails the run: the lake does not lift the car out
// onto the shore behind the fail screen's back, and the car goes back to the mission's marker.
TEST_F(StuntAreas, InTheLakesLevelTheWaterFailsTheRun) {
    IntoTheWorld();
    PutCarAt("Missions/Start point 3");
    Drive(0.6f, 2.5f);
    Tap("Canvas/Mission/Accept");
    Seconds(4);
    ASSERT_NE(Find("Level 3"), nullptr) << "the level is not laid out";
    Player()->Teleport({-610, 2, 350}, Math::FromEuler({0, 0, 0}));
    ASSERT_TRUE(WaitFor("Canvas/Fail", 15));
    Seconds(3);
    const Vector3 at = Player()->GetTransform().Position();
    // Where a failed level puts the car: back at its mission's marker.
    const Vector3 start = Find("Missions/Start point 3")->GetTransform().Position();
    EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 3) << at.x << ", " << at.z;
    EXPECT_EQ(NewErrors(), "");
}

}  // namespace
