// A whole level, headless, with the real car: drive into a mission marker, accept, wait out the
// countdown, drive to the finish, and claim the doubled reward after a watched rewarded ad.
#include <gtest/gtest.h>

#include "game/hud/Counter.h"
#include "game/interaction/CheckTriggers.h"
#include "game/world/FinishPoint.h"
#include "game/world/MissionMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/vehicle/CarAssembly.h"
#include "platform/vehicle/CarController.h"
#include "support/TestTrack.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;
using Platform::CarAssembly;
using Platform::CarController;
using Platform::Ads::AdFormat;

namespace {

class LevelRun : public GameSceneFixture {
protected:
    LevelRun() {
        TestSupport::FlatGround(-60, 60, -60, 260);
        // The rule-test double gives way to the real car.
        Platform::DestroyImmediate(car->GetSceneObject());
        car = nullptr;
        real = &CarAssembly::Build("PlayerCar", {0, CarAssembly::kRideHeight, 0});
        real->GetSceneObject().AddComponent<CheckTriggers>();
        counter->GetSceneObject().AddComponent<Counter>();

        // Level 0 starts at z = 60 facing +Z; its start point in the world is off to the side.
        templates[0]->GetTransform().SetPosition({0, 0, 0});
        SceneObject& start = templates[0]->Child(0);
        start.GetTransform().SetLocalPosition({0, CarAssembly::kRideHeight, 60});
        start.GetTransform().SetLocalEulerAngles({0, 0, 0});
        startPoints[0]->GetTransform().SetPosition({-30, CarAssembly::kRideHeight, 0});
        startPoints[0]->GetTransform().SetEulerAngles({0, 0, 0});

        SceneObject& markerObject = Trigger("Marker", {0, 1, 25}, {6, 3, 4});
        SceneObject::Create("Ring", &markerObject);
        markerObject.AddComponent<MissionMarker>().SetMission(0, "Long Straight");
        Trigger("Finish", {0, 1, 110}, {10, 3, 4}).AddComponent<FinishPoint>();
    }

    SceneObject& Trigger(const char* name, Vector3 at, Vector3 size) {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<Platform::BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }
    void Throttle(float amount) {
        Platform::DriverInput in;
        in.throttle = amount;
        Platform::DriverInputProvider::Of(E()).Set("test", in);
    }
    template <class F>
    bool Until(double seconds, F done) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            Frames(1);
            if (done())
                return true;
        }
        return false;
    }
    Vector3 Where() const { return real->GetTransform().Position(); }

    CarController* real = nullptr;
};

TEST_F(LevelRun, MarkerAcceptCountdownFinishAndDoubledReward) {
    BeginWithAds();
    GlobalManager::SetCash(1000);
    GlobalManager::currentLevel = 2;
    Frames(30);  // the car settles on its wheels

    // Drive into the marker: the mission is offered.
    Throttle(1);
    ASSERT_TRUE(Until(15, [&] { return Shown(mission); })) << "car at z " << Where().z;
    EXPECT_EQ(GlobalManager::currentLevel, 0);
    EXPECT_EQ(missionTitle->GetText(), "0: Long Straight");
    Throttle(0);

    // Accept: the car stands at the level's start, held by the countdown for 3 s.
    levels->AcceptLevelButton();
    Platform::Ref<SceneObject> level(levels->CurrentLevelObject());
    ASSERT_TRUE(level);
    EXPECT_NEAR(Where().z, 60, 0.01);
    EXPECT_TRUE(StartPointsHidden());
    Throttle(1);
    Seconds(2.9);
    EXPECT_NEAR(Where().z, 60, 0.05) << "held still during the countdown";
    EXPECT_TRUE(counter->GetSceneObject().ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(counter->GetSceneObject().ActiveSelf());

    // Drive to the finish: paid once, braked; the complete screen a second later.
    ASSERT_TRUE(Until(20, [] { return GlobalManager::isOver; })) << "car at z " << Where().z;
    const int score = Platform::Prefs::GetInt("LevelScore");
    EXPECT_GE(score, 1500);
    EXPECT_LT(score, 2000);
    EXPECT_EQ(GlobalManager::Cash(), 1000 + score);
    EXPECT_EQ(levelScore->GetText(), "Coins: " + std::to_string(score));
    EXPECT_FALSE(Shown(complete));
    Seconds(1.05);
    EXPECT_TRUE(Shown(complete));
    EXPECT_EQ(Plays("win"), 1);
    EXPECT_NEAR(Where().x, -30, 0.05);
    EXPECT_NEAR(Where().z, 0, 0.05);
    EXPECT_TRUE(StartPointsHidden());
    Seconds(10);
    EXPECT_TRUE(StartPointsShown());

    // A watched rewarded ad pays the score again and closes the level, with no interstitial.
    if (network.PendingLoad(AdFormat::Rewarded))
        Deliver(AdFormat::Rewarded);
    const int asks = InterstitialAsks();
    levels->ClaimReward();
    ASSERT_EQ(network.ShowRequests(AdFormat::Rewarded), 1);
    network.Reward();
    Frames(1);
    EXPECT_EQ(GlobalManager::Cash(), 1000 + 2 * score);
    EXPECT_FALSE(level);
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_EQ(InterstitialAsks(), asks);
}

}  // namespace
