// The shipped game, played through its automation scripts: panels that cover the drive (the
// mission offer, Level Complete, Fail) hold the player's car whatever the pedals say, and the
// offer does not outlive a screen switch (no level is laid while the player is in the garage).
#include <gtest/gtest.h>

#include <cmath>

#include "integration/GameRun.h"

using GameRunSupport::GameRun;
using GameRunSupport::ScreenUp;
using GameRunSupport::Steps;
using J = nlohmann::json;

namespace {

// From a first launch into mission 1's marker, with its offer up.
J ToTheOffer() {
    return Steps({GameRunSupport::FirstLaunchToWorld(),
                  J{{"move_car", {{"to", "Missions/Start point 1"}}}},
                  J{{"drive", {{"throttle", 0.6}, {"seconds", 2.5}}}},
                  J{{"wait_for", "Canvas/Mission/Accept"}}, J{{"wait", 1}}});
}

// The offer accepted and the countdown over: the level is being driven.
J IntoLevel1() {
    return Steps({ToTheOffer(), J{{"press", "Canvas/Mission/Accept"}}, J{{"wait", 0.5}},
                  J{{"wait_for", {{"path", "Canvas/Gameplay/Countdown"}, {"active", false}}}}});
}

// Full throttle for three seconds with a dump either side.
J FloorIt(const std::string& label) {
    return J::array({J{{"dump", label + " before"}},
                     J{{"drive", {{"throttle", 1}, {"boost", true}, {"seconds", 3}}}},
                     J{{"dump", label + " after"}}});
}

float Moved(const J& before, const J& after) {
    const J& a = before["state"]["vehicle"]["position"];
    const J& b = after["state"]["vehicle"]["position"];
    const float dx = float(b[0]) - float(a[0]), dy = float(b[1]) - float(a[1]),
                dz = float(b[2]) - float(a[2]);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Throttle held under the panel: the car stays where it is, slow, and earns nothing.
void ExpectHeld(const GameRun& run, const std::string& label, const std::string& panel) {
    const J before = run.Dump(label + " before"), after = run.Dump(label + " after");
    ASSERT_TRUE(before.is_object() && after.is_object()) << label;
    EXPECT_TRUE(ScreenUp(after, panel)) << after["state"].dump();
    EXPECT_LT(Moved(before, after), 1.0f) << label;
    EXPECT_LT(float(after["state"]["vehicle"]["speedKmh"]), 3.0f) << label;
    EXPECT_EQ(after["cash"], before["cash"]) << label;
}

TEST(HeldUnderPanels, TheMissionOfferHoldsTheCar) {
    GameRun run;
    ASSERT_EQ(run.Play(Steps({ToTheOffer(), FloorIt("offer")})), 0) << run.Errors();
    ExpectHeld(run, "offer", "Mission");
    EXPECT_EQ(run.ErrorLines(), "");
}

TEST(HeldUnderPanels, LevelCompleteHoldsTheCarAndNextLetsItGo) {
    GameRun run;
    const J steps = Steps({IntoLevel1(), J{{"move_car", {{"to", "Level 1/Finish"}}}},
                           J{{"wait_for", "Canvas/Complete/Next"}}, J{{"wait", 1}},
                           FloorIt("complete"), J{{"press", "Canvas/Complete/Next"}},
                           J{{"wait", 4.5}} /* its interstitial */, FloorIt("driving")});
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    ExpectHeld(run, "complete", "Complete");
    // Back on the road the pedals work again.
    EXPECT_GT(Moved(run.Dump("driving before"), run.Dump("driving after")), 10.0f);
    EXPECT_EQ(run.ErrorLines(), "");
}

// Under Fail the held car cannot drive into the marker it was put back at, so no second level
// is offered or laid, and Continue leaves no level in the world.
TEST(HeldUnderPanels, FailHoldsTheCarAndContinueLeavesNoLevelBehind) {
    GameRun run;
    const J steps =
        Steps({IntoLevel1(), J{{"move_car", {{"to", "Level 1/Fail zone 1"}}}},
               J{{"wait_for", "Canvas/Fail/Next"}}, J{{"wait", 10.5}}, FloorIt("fail"),
               J{{"press", "Canvas/Fail/Next"}}, J{{"wait", 0.5}}, J{{"dump", "continued"}}});
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    ExpectHeld(run, "fail", "Fail");
    EXPECT_FALSE(ScreenUp(run.Dump("fail after"), "Mission"));
    const J continued = run.Dump("continued");
    EXPECT_EQ(continued["state"]["currentScreen"], "Gameplay") << continued["state"].dump();
    EXPECT_EQ(continued["state"]["levels"], J::array()) << continued["state"].dump();
    EXPECT_EQ(run.ErrorLines(), "");
}

// Retry goes back to the driving screen before it lays the level again, so the level starts
// (a level is laid only over the drive) and exactly one is in the world.
TEST(HeldUnderPanels, RetryLaysTheLevelOnceMore) {
    GameRun run;
    const J steps =
        Steps({IntoLevel1(), J{{"move_car", {{"to", "Level 1/Fail zone 1"}}}},
               J{{"wait_for", "Canvas/Fail/Restart"}}, J{{"wait", 1}},
               J{{"press", "Canvas/Fail/Restart"}}, J{{"wait", 0.2}}, J{{"dump", "retried"}}});
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    const J retried = run.Dump("retried");
    EXPECT_EQ(retried["state"]["currentScreen"], "Gameplay") << retried["state"].dump();
    EXPECT_EQ(retried["state"]["levels"], J::array({"Level 1"}));
    EXPECT_EQ(run.ErrorLines(), "");
    EXPECT_EQ(run.LogLines("warning"), "");
}

// The HUD's Garage button stays live beside the offer's band: opening the garage closes the
// offer, so its START cannot lay a level behind the showroom.
TEST(HeldUnderPanels, TheGarageClosesTheMissionOffer) {
    GameRun run;
    const J steps =
        Steps({ToTheOffer(), J{{"press", "Canvas/Gameplay/Garage"}},
               J{{"wait_for", "Canvas/Garage/Back"}}, J{{"wait", 1}}, J{{"dump", "garage"}}});
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    const J garage = run.Dump("garage");
    EXPECT_EQ(garage["state"]["currentScreen"], "Garage") << garage["state"].dump();
    EXPECT_FALSE(ScreenUp(garage, "Mission")) << garage["state"].dump();
    EXPECT_EQ(garage["state"]["levels"], J::array());
    EXPECT_EQ(run.ErrorLines(), "");
}

}  // namespace
