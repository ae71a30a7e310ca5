/*
 * Calls Interact() and InteractLeave() on the things a car can touch in the world and checks what
 * follows, at once and after their delays. Markers choose a level, finish and fail points end it,
 * coins pay, and guides, props and doors change their own objects. Finish and fail points share
 * GlobalManager::isOver as a latch: the first contact sets it and later ones are ignored until it
 * is cleared. currentLevel must be set before such a contact, because the follow-up a second later
 * uses it to pick the start point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/Coins.h"
#include "game/world/DynamicalObjects.h"
#include "game/world/FailPoint.h"
#include "game/world/FinishPoint.h"
#include "game/world/MissionMarker.h"
#include "game/world/OpenDoor.h"
#include "game/world/PathGuider.h"
#include "game/world/WorldTypes.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Spinner.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;

namespace {

class WorldObjects : public GameSceneFixture {
protected:
    WorldObjects() { RegisterWorldTypes(); }

    // The ring must be the marker's first child, because RingShown() reads child 0.
    MissionMarker& Marker(int number, const std::string& title) {
        SceneObject& o = SceneObject::Create("Marker" + std::to_string(number));
        SceneObject::Create("Ring", &o);
        auto& marker = o.AddComponent<MissionMarker>();
        marker.SetMission(number, title);
        return marker;
    }
    static bool RingShown(const MissionMarker& m) {
        return m.GetSceneObject().Child(0).ActiveSelf();
    }
    // The object gets this one component and no collider. Contact is simulated by calling
    // Interact() directly, so no physics step is needed to trigger it.
    template <class T>
    T& Point(const std::string& name) {
        return SceneObject::Create(name).AddComponent<T>();
    }
    // The car moving and spinning, the player on the throttle.
    void Drive() {
        Body().SetVelocity({0, 0, 20});
        Body().SetAngularVelocity({0, 30, 0});
        Platform::DriverInput pedal;
        pedal.throttle = 1;
        pedal.boost = 1;
        Platform::DriverInputProvider::Of(E()).Set("Keyboard", pedal);
    }
    Platform::DriverInput Combined() { return Platform::DriverInputProvider::Of(E()).Combined(); }
    // Within `degrees` of the point's heading (a car left spinning turns on a little).
    void ExpectCarAt(SceneObject& point, float degrees = 0.01f) {
        EXPECT_NEAR(glm::distance(CarPosition(), point.GetTransform().Position()), 0, 1e-3);
        EXPECT_NEAR(car->GetTransform().EulerAngles().y, point.GetTransform().EulerAngles().y,
                    degrees);
    }
};

// Timed from the exit at 0 s: back in at 2 s, still hidden at 4.9 s, shown at 5.1 s. Entering
// again neither cancels nor restarts the pending call.
TEST_F(WorldObjects, AMarkerOffersItsLevelAndShowsAgainFiveSecondsAfterEachExit) {
    Begin();
    MissionMarker& marker = Marker(2, "Harbour Run");
    marker.Interact();
    EXPECT_EQ(GlobalManager::currentLevel, 2);
    EXPECT_TRUE(Shown(mission));
    EXPECT_EQ(missionTitle->GetText(), "2: Harbour Run");
    EXPECT_FALSE(RingShown(marker));
    EXPECT_EQ(Haptics(HapticKind::SoftImpact), 1);

    // Out, back in 2 s later (still inside): the first exit's call still shows it at 5 s.
    marker.InteractLeave();
    Seconds(2);
    marker.Interact();
    EXPECT_FALSE(RingShown(marker));
    Seconds(2.9);
    EXPECT_FALSE(RingShown(marker));
    Seconds(0.2);
    EXPECT_TRUE(RingShown(marker));
}

TEST_F(WorldObjects, TheLastMarkerEnteredWins) {
    Begin();
    Marker(0, "Docks").Interact();
    Marker(1, "Airfield").Interact();
    EXPECT_EQ(GlobalManager::currentLevel, 1);
    EXPECT_EQ(missionTitle->GetText(), "1: Airfield");
}

// Each guide reveals only its direct successor, so touching A must leave C hidden. C is later
// activated by hand because B is never touched, and the two pulses come from A and C.
TEST_F(WorldObjects, PathGuidesRevealTheNextAndHideThemselves) {
    auto& a = Point<PathGuider>("A");
    auto& b = Point<PathGuider>("B");
    auto& c = Point<PathGuider>("C");
    a.interactableNext = &b;
    b.interactableNext = &c;
    b.GetSceneObject().SetActive(false);
    c.GetSceneObject().SetActive(false);
    a.Interact();
    EXPECT_FALSE(a.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(b.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(c.GetSceneObject().ActiveSelf());
    c.GetSceneObject().SetActive(true);
    c.Interact();  // the last one only hides itself
    EXPECT_FALSE(c.GetSceneObject().ActiveSelf());
    EXPECT_EQ(Haptics(HapticKind::SoftImpact), 2);
}

TEST_F(WorldObjects, OnlyTheFirstFinishOfARunPaysAndTheCarIsBrakedAtOnce) {
    Begin();
    GlobalManager::currentLevel = 1;
    GlobalManager::SetCash(1000);
    Drive();
    auto& first = Point<FinishPoint>("Finish");
    auto& second = Point<FinishPoint>("Finish2");
    auto& failPoint = Point<FailPoint>("Fail");
    first.Interact();
    // The payout is only known to lie from 1500 up to, but not including, 2000. The stored score
    // is read back so the cash and text checks can be exact: a score of 1600 would mean 2600 in
    // cash.
    const int score = Platform::Prefs::GetInt("LevelScore");
    EXPECT_GE(score, 1500);
    EXPECT_LT(score, 2000);
    EXPECT_EQ(GlobalManager::Cash(), 1000 + score);
    EXPECT_EQ(levelScore->GetText(), "Coins: " + std::to_string(score));
    EXPECT_TRUE(GlobalManager::isOver);
    EXPECT_EQ(Body().Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(Body().AngularVelocity(), Vector3(0, 0, 0));
    EXPECT_EQ(Combined().throttle, 0) << "the player's throttle is cut";
    EXPECT_EQ(Combined().boost, 0);
    EXPECT_EQ(Combined().handbrake, 1);
    EXPECT_EQ(Haptics(HapticKind::Success), 1);

    // Both contacts come while the latch is set. They must not pay, store a new score or queue a
    // follow-up, so a second later only the complete screen is up and the win sound has played
    // once.
    second.Interact();
    failPoint.Interact();
    EXPECT_EQ(GlobalManager::Cash(), 1000 + score);
    EXPECT_EQ(Platform::Prefs::GetInt("LevelScore"), score);
    Seconds(1.1);
    EXPECT_TRUE(Shown(complete));
    EXPECT_FALSE(Shown(fail));
    EXPECT_EQ(Plays("win"), 1);
}

TEST_F(WorldObjects, OneSecondAfterAFinishTheCarStandsAtTheStartPointAndStartPointsReturn) {
    Begin();
    GlobalManager::currentLevel = 1;
    Drive();
    Point<FinishPoint>("Finish").Interact();
    // A pause between contact and follow-up postpones it.
    game->PauseButton(true);
    // Three seconds is well past the one-second delay, so the follow-up can only be held back if
    // its clock stops with the pause.
    Seconds(3);
    EXPECT_FALSE(Shown(complete));
    game->PauseButton(false);
    Seconds(1.02);
    EXPECT_TRUE(Shown(complete));
    // Start points are indexed by level number from zero, so level 1 uses entry 1.
    ExpectCarAt(*startPoints[1]);
    EXPECT_EQ(Body().Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(GameInput().handbrake, 0) << "the game's handbrake is released";
    EXPECT_TRUE(StartPointsHidden());
    // The ten seconds count from the follow-up, not from the contact. That puts the return about
    // 11 s of running time after the finish: still hidden at 10.92 s, shown at 11.12 s.
    Seconds(9.9);
    EXPECT_TRUE(StartPointsHidden());
    Seconds(0.2);
    EXPECT_TRUE(StartPointsShown());
    EXPECT_TRUE(GlobalManager::isOver) << "the follow-up leaves the latch set";
}

// A fail shares the latch, the handbrake and the timed return with a finish, but brakes less: it
// stops the car's travel and leaves its spin and the player's pedals as they were.
TEST_F(WorldObjects, AFailBrakesTheCarAndReturnsItWithoutPayingOrSound) {
    Begin();
    GlobalManager::currentLevel = 2;
    GlobalManager::SetCash(500);
    Drive();
    Point<FailPoint>("Fail").Interact();
    EXPECT_TRUE(GlobalManager::isOver);
    EXPECT_EQ(Body().Velocity(), Vector3(0, 0, 0));
    EXPECT_NEAR(Body().AngularVelocity().y, 30, 1e-3) << "the spin is left alone";
    EXPECT_EQ(Combined().throttle, 1) << "throttle and boost are left alone";
    EXPECT_EQ(Combined().handbrake, 1);
    EXPECT_EQ(Haptics(HapticKind::Failure), 1);
    Point<FinishPoint>("Finish").Interact();
    EXPECT_EQ(GlobalManager::Cash(), 500) << "a finish after the fail does not count";

    Seconds(1.02);
    EXPECT_TRUE(Shown(fail));
    EXPECT_FALSE(Shown(complete));
    // The wider tolerance is needed because the spin survives a fail, so the car may have turned
    // slightly since it was set down.
    ExpectCarAt(*startPoints[2], 2);
    EXPECT_EQ(GameInput().handbrake, 0);
    EXPECT_EQ(Plays("win"), 0);
    Seconds(10.1);
    EXPECT_TRUE(StartPointsShown());
}

TEST_F(WorldObjects, FollowUpsWithoutTheirManagersOrWithABadLevelSayWhatIsMissing) {
    Begin();
    // The table holds three levels, 0 to 2, so 7 has no start point. The follow-up must still open
    // its screen, log one error and leave the car where it is.
    GlobalManager::currentLevel = 7;
    Point<FinishPoint>("Finish").Interact();
    const Vector3 where = CarPosition();
    Seconds(1.1);
    EXPECT_TRUE(Shown(complete));
    EXPECT_EQ(CarPosition(), where);
    EXPECT_EQ(Errors("FinishPoint.ScreenON: level 7 is not in the level table of 3 levels"), 1);

    // The finish above left the latch set, and without clearing it the fail would be ignored and
    // log nothing.
    GlobalManager::isOver = false;
    // Both pointers are invalid from here on. The fail's follow-up has to cope with the missing
    // instances by itself, and each one is reported separately.
    Platform::DestroyImmediate(ui->GetSceneObject());
    Platform::DestroyImmediate(levels->GetSceneObject());
    Point<FailPoint>("Fail").Interact();
    Seconds(1.1);
    EXPECT_EQ(Errors("FailPoint.ScreenON: the screen manager (UIManager.Instance) is missing"), 1);
    EXPECT_EQ(Errors("FailPoint.ScreenON: the level handler (LevelHandler.Instance) is missing"), 1)
        << "logged once per operation";
    EXPECT_EQ(GameInput().handbrake, 0) << "the car is still released";
}

TEST_F(WorldObjects, PointsHideTheirMeshAtFirstRun) {
    SceneObject& o = SceneObject::Create("Finish");
    auto& mesh = o.AddComponent<Platform::MeshRenderer>();
    o.AddComponent<FinishPoint>();
    // The mesh is hidden when the component first runs, not when it is added, so a frame has to
    // pass.
    Frames(1);
    EXPECT_FALSE(mesh.Enabled());
}

TEST_F(WorldObjects, ACoinPaysPlaysAndHidesAndSpinsSteadilyUntilThen) {
    Begin();
    GlobalManager::SetCash(100);
    auto& coin = Point<Coins>("Coin");
    coin.SetClip(Platform::AudioClip::Make("coin", 0.3f));
    Frames(1);
    // The test adds no spinner itself. It looks for one after the coin's first frame, by which
    // time the coin must have set it up.
    auto* spin = coin.GetComponent<Platform::Spinner>();
    ASSERT_NE(spin, nullptr);
    // The angle is worked out from game time, which stands still at time scale 0. That is what
    // keeps a paused coin from turning.
    auto turned = [&] { return spin->DegreesAt(Platform::Time::GameTime()); };
    Seconds(0.75);  // a quarter of the 3 s turn
    EXPECT_NEAR(turned(), 90, 2);
    // At 120 degrees a second, 3.75 s make 450 degrees, which wraps to 90 again. A turn that
    // stopped or restarted at the loop's end would miss this.
    Seconds(3);  // the next loop goes on from there
    EXPECT_NEAR(turned(), 90, 2);
    Platform::Time::SetTimeScale(0);  // paused: the coin stands still
    const float paused = turned();
    Seconds(1);
    EXPECT_EQ(turned(), paused);
    Platform::Time::SetTimeScale(1);
    EXPECT_NEAR(coin.GetTransform().LocalEulerAngles().y, 0, 1e-3)
        << "the spin is drawn: the coin's pose stays as placed";
    coin.Interact();
    // The 100 in hand plus 500 for the coin. The cash text must be refreshed by the same call,
    // since no frame runs in between.
    EXPECT_EQ(GlobalManager::Cash(), 600);
    EXPECT_EQ(cashText->GetText(), "600");
    EXPECT_EQ(Plays("coin"), 1);
    EXPECT_FALSE(coin.GetSceneObject().ActiveSelf());
    EXPECT_EQ(Haptics(HapticKind::SoftImpact), 1);
}

TEST_F(WorldObjects, WithVibrationOffNothingPulsesAndEverythingElseHappens) {
    Begin();
    GlobalManager::SetIsVibrate(false);
    Marker(1, "Quarry").Interact();
    Point<PathGuider>("Guide").Interact();
    auto& coin = Point<Coins>("Coin");
    coin.Interact();
    Point<FinishPoint>("Finish").Interact();
    // Lets the fail count after the finish. With the latch still set it would return early, and
    // the test would not show that a fail stays silent too.
    GlobalManager::isOver = false;
    Point<FailPoint>("Fail").Interact();
    EXPECT_TRUE(Pulses().Played().empty());
    EXPECT_EQ(GlobalManager::currentLevel, 1);
    EXPECT_FALSE(coin.GetSceneObject().ActiveSelf());
    // The coin's 500 and a finish of at least 1500, so switching vibration off costs the player
    // nothing.
    EXPECT_GE(GlobalManager::Cash(), 2000);
}

TEST_F(WorldObjects, APropReturnsToItsPoseFiveSecondsAfterEveryHit) {
    SceneObject& o = SceneObject::Create("Barrel");
    o.GetTransform().SetPosition({3, 0, 4});
    o.GetTransform().SetEulerAngles({0, 45, 0});
    o.AddComponent<Platform::BoxCollider>();
    auto& body = o.AddComponent<Platform::RigidBody>();
    body.isKinematic = true;
    // Without gravity the prop drifts at a steady 1 unit a second once it is released, so its
    // distance from home equals the seconds since it was last there.
    body.useGravity = false;
    auto& prop = o.AddComponent<DynamicalObjects>();
    Frames(1);
    const Vector3 home = o.GetTransform().Position();
    auto offset = [&] { return glm::distance(o.GetTransform().Position(), home); };

    prop.Interact();
    EXPECT_FALSE(body.IsKinematic());
    body.SetVelocity({0, 0, 1});  // knocked away
    Seconds(3);
    // This second hit comes at 3 s and must not move the first return, due at 5 s. At 4.9 s the
    // prop is about 4.9 away, and at 5.05 s it is close to home. The return resets the pose but
    // not the velocity, so it drifts off again, to about 2.85 at 7.85 s, until the second return
    // at 8 s.
    prop.Interact();  // hit again
    Seconds(1.9);
    EXPECT_GT(offset(), 4.5);
    Seconds(0.15);
    EXPECT_LT(offset(), 0.2) << "back 5 s after the first hit, still moving";
    Seconds(2.8);
    EXPECT_GT(offset(), 2.5);
    Seconds(0.15);
    EXPECT_LT(offset(), 0.2) << "and again 5 s after the second";
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 45, 0.5);
}

TEST_F(WorldObjects, ADoorOpensOnEntryAndTurnsBackFromWhereItIsOnExit) {
    SceneObject& frame = SceneObject::Create("Garage");
    SceneObject& leaf = SceneObject::Create("Leaf", &frame);
    // The leaf is tilted as placed. Opening should change only its yaw, so this roll has to
    // survive the swing.
    leaf.GetTransform().SetLocalEulerAngles({0, 0, -90});
    auto& door = frame.AddComponent<OpenDoor>();
    door.door = &leaf;
    auto yaw = [&] { return leaf.GetTransform().LocalEulerAngles().y; };

    door.Interact();
    Seconds(2.05);
    EXPECT_NEAR(yaw(), 90, 0.5);
    // The same roll can be read as -90 or as 270. Adding 90 and taking the remainder by 360 gives
    // 0 for both.
    EXPECT_NEAR(std::remainder(leaf.GetTransform().LocalEulerAngles().z + 90, 360.0f), 0, 0.5);

    door.InteractLeave();
    Seconds(1);
    const float halfway = yaw();
    // A wide range on purpose: it shows that the leaf is partway through its two-second swing
    // without fixing the easing curve.
    EXPECT_GT(halfway, 5);
    EXPECT_LT(halfway, 85);
    door.Interact();  // back in mid-swing: opens again from where it is
    Frames(2);
    // Two frames into the new swing the leaf has hardly moved. Jumping to the closed or the open
    // pose first would put it far from this angle.
    EXPECT_NEAR(yaw(), halfway, 3);
    Seconds(2.05);
    EXPECT_NEAR(yaw(), 90, 0.5);
    door.InteractLeave();
    Seconds(2.05);
    EXPECT_NEAR(yaw(), 0, 0.5);
}

}  // namespace
