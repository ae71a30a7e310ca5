// The shipped game, start to finish, through the program's own automation scripts on the real
// scenes: the first launch's privacy screen, the menu, a whole level from its marker to the
// claimed reward, a purchase in the garage that survives quitting, and a recorded session that
// replays to the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "game/state/GlobalManager.h"
#include "integration/GameRun.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using GameRunSupport::GameRun;
using GameRunSupport::ScreenUp;
using GameRunSupport::Steps;
using J = nlohmann::json;

namespace {

// True when (x, z) lies on one of the open world's roads, as the world's scene file lays them:
// boxes turned about y, as wide as their x scale and as long as their z scale.
bool OnARoad(float x, float z) {
    static const J roads = [] {
        J scene = J::parse(std::ifstream(SD_CONTENT_DIR "/scenes/DayScene.json"));
        for (const J& root : scene["objects"]) {
            if (root["name"] == "Roads")
                return root["children"];
        }
        return J::array();
    }();
    for (const J& road : roads) {
        const J& t = road["transform"];
        const float yaw = t.contains("rotation") ? float(t["rotation"][1]) * 3.14159265f / 180 : 0;
        const float dx = x - float(t["position"][0]), dz = z - float(t["position"][2]);
        // Into the road's own frame: across (its x) and along (its z).
        const float across = dx * std::cos(yaw) - dz * std::sin(yaw);
        const float along = dx * std::sin(yaw) + dz * std::cos(yaw);
        if (std::abs(across) <= float(t["scale"][0]) / 2 &&
            std::abs(along) <= float(t["scale"][2]) / 2)
            return true;
    }
    return false;
}

// A data folder as a returning player leaves it: privacy accepted and `cash` in the bank.
void ReturningPlayer(const std::string& dataDir, int cash) {
    auto store = Platform::SqlitePreferenceStore::Open(dataDir);
    ASSERT_TRUE(store);
    store->SetInt("Privacy", Global::GlobalManager::Marker);
    store->SetFloat("Cash", float(cash));
}

TEST(ShippedGame, FirstLaunchShowsPrivacyAndAcceptingOpensTheMenu) {
    GameRun run;
    ASSERT_EQ(run.Play(J::array({J{{"wait_for", "Canvas/Privacy/Accept"}}, J{{"wait", 0.5}},
                                 J{{"dump", "first launch"}}, J{{"press", "Canvas/Privacy/Accept"}},
                                 J{{"wait", 1.5}}, J{{"dump", "accepted"}}})),
              0)
        << run.Errors();
    const J first = run.Dump("first launch"), accepted = run.Dump("accepted");
    EXPECT_TRUE(ScreenUp(first, "Privacy")) << first["state"].dump();
    EXPECT_FALSE(ScreenUp(first, "Menu"));
    EXPECT_EQ(accepted["state"]["currentScreen"], "Menu") << accepted["state"].dump();
    EXPECT_FALSE(ScreenUp(accepted, "Privacy"));
    EXPECT_EQ(accepted["prefs"]["Privacy"], Global::GlobalManager::Marker);

    // The next launch goes straight to the menu.
    ASSERT_EQ(run.Play(J::array({J{{"wait_for", "Canvas/Menu/Play"}}, J{{"wait", 1}},
                                 J{{"dump", "second launch"}}})),
              0);
    const J second = run.Dump("second launch");
    EXPECT_EQ(second["state"]["currentScreen"], "Menu") << second["state"].dump();
    EXPECT_FALSE(ScreenUp(second, "Privacy"));
    EXPECT_EQ(run.ErrorLines(), "");
}

// A returning player goes from the launch to a menu that answers its buttons within two seconds
// of game time: the consent step's answer (the ad network's second), the boot screen's short
// countdown and the game scene's load. A window adds its first picture and the menu's fade-in to
// this; bench/peers/run holds the whole to 2.5 s of wall-clock time.
TEST(ShippedGame, AReturningPlayerReachesAWorkingMenuWithinTwoSeconds) {
    GameRun run;
    ReturningPlayer(run.DataDir(), 0);
    ASSERT_EQ(run.Play(J::array({J{{"wait_for", "Canvas/Menu/Play"}}, J{{"dump", "menu"}},
                                 J{{"press", "Canvas/Menu/Play"}},
                                 J{{"wait_for", "Canvas/Mode/Free Ride"}}, J{{"dump", "play"}}})),
              0)
        << run.Errors();
    const J menu = run.Dump("menu"), play = run.Dump("play");
    EXPECT_LE(double(menu["time"]), 2.0) << menu["state"].dump();
    EXPECT_FALSE(ScreenUp(menu, "Privacy"));
    // The press on the menu's first frame took: the mode screen follows at once.
    EXPECT_EQ(play["state"]["currentScreen"], "Mode") << play["state"].dump();
    EXPECT_LE(double(play["time"]) - double(menu["time"]), 1.0);
    EXPECT_EQ(run.ErrorLines(), "");
}

// A consent step that answers only after 15 s: the privacy screen comes once the step has had
// its ten seconds and the boot screen its own short countdown, and the answer, when it comes,
// starts the ads.
TEST(ShippedGame, ASlowConsentStepHoldsTheBootScreenOnlyForItsTimeOut) {
    GameRun run;
    ASSERT_EQ(run.Play(J::array({J{{"wait_for", "Canvas/Privacy/Accept"}}, J{{"dump", "privacy"}},
                                 J{{"press", "Canvas/Privacy/Accept"}}, J{{"wait", 13}},
                                 J{{"dump", "answered"}}}),
                       "--ads-latency 15"),
              0)
        << run.Errors();
    const double shown = run.Dump("privacy")["time"];
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 15);
    EXPECT_EQ(run.LogLines("warning"),
              "Consent step has not answered after 10 s: going on without ads until it does\n");
    const std::string said = run.LogLines("info");
    const size_t answer = said.find("Consent Not Required\n");
    ASSERT_NE(answer, std::string::npos) << said;
    EXPECT_NE(said.find("Initialization complete.\n", answer), std::string::npos) << said;
    EXPECT_EQ(run.ErrorLines(), "");
}

// A new player's first drive: from the first launch into the world, throttle alone and no
// steering keep the car on the road it starts on for six seconds, and it gets somewhere.
TEST(ShippedGame, TheFirstDriveWithThrottleAloneKeepsToTheRoad) {
    GameRun run;
    J steps = GameRunSupport::FirstLaunchToWorld();
    steps.push_back({{"dump", "spawn"}});
    for (int k = 1; k <= 12; ++k) {
        steps.push_back({{"drive", {{"throttle", 1}, {"seconds", 0.5}}}});
        steps.push_back({{"dump", "after " + std::to_string(k / 2) + (k % 2 ? ".5 s" : " s")}});
    }
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    const J& dumps = run.Report()["dumps"];
    const J spawn = run.Dump("spawn")["state"]["vehicle"]["position"];
    ASSERT_TRUE(spawn.is_array()) << run.Dump("spawn").dump();
    J last = spawn;
    for (const J& d : dumps) {
        const J p = d["state"]["vehicle"]["position"];
        if (!p.is_array())
            continue;
        EXPECT_TRUE(OnARoad(p[0], p[2]))
            << d.value("label", "") << ": the car left the road at x " << p[0] << ", z " << p[2];
        last = p;
    }
    EXPECT_GT(std::hypot(float(last[0]) - float(spawn[0]), float(last[2]) - float(spawn[2])),
              60.0f);
    EXPECT_EQ(run.ErrorLines(), "");
}

// Where a level puts the car back, each marker's own pose, is clear: a car set down there picks
// nothing up (a coin stood on start point 3's) and stands on its wheels.
TEST(ShippedGame, EveryStartPointsReturnPoseIsClear) {
    GameRun run;
    J steps = GameRunSupport::FirstLaunchToWorld();
    steps.push_back({{"dump", "in the world"}});
    for (int n = 1; n <= 5; ++n) {
        const std::string point = "Missions/Start point " + std::to_string(n);
        steps.push_back({{"move_car", {{"to", point}}}});
        steps.push_back({{"wait", 1.5}});
        steps.push_back({{"dump", point}});
    }
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    int cash = run.Dump("in the world")["cash"];
    for (int n = 1; n <= 5; ++n) {
        const J d = run.Dump("Missions/Start point " + std::to_string(n));
        EXPECT_EQ(d["cash"], cash) << "start point " << n << " picked something up";
        cash = d["cash"];
        EXPECT_NEAR(float(d["state"]["vehicle"]["position"][1]), 0.75f, 0.1f) << n;
        EXPECT_FALSE(ScreenUp(d, "Mission")) << n << ": the return pose is inside the marker";
    }
    EXPECT_EQ(run.ErrorLines(), "");
}

// Into mission 1's marker, accept, the countdown, through the finish gate, and the reward
// claimed after a watched rewarded ad: the level's score is paid twice.
TEST(ShippedGame, AWholeLevelFromItsMarkerToTheClaimedReward) {
    GameRun run;
    const J steps = Steps({
        GameRunSupport::FirstLaunchToWorld(),
        J{{"dump", "in the world"}},
        // The marker's own pose is the car's return pose, short of the ring and facing it.
        J{{"move_car", {{"to", "Missions/Start point 1"}}}},
        J{{"drive", {{"throttle", 0.6}, {"seconds", 2.5}}}},
        J{{"wait_for", "Canvas/Mission/Accept"}},
        J{{"wait", 0.5}},
        J{{"dump", "at the marker"}},
        J{{"press", "Canvas/Mission/Accept"}},
        J{{"wait", 0.5}},
        J{{"wait_for", {{"path", "Canvas/Gameplay/Countdown"}, {"active", false}}}},
        J{{"dump", "level started"}},
        J{{"move_car", {{"to", "Level 1/Finish"}}}},
        J{{"wait_for", "Canvas/Complete/Claim Reward"}},
        J{{"wait", 1}},
        J{{"dump", "finished"}},
        J{{"press", "Canvas/Complete/Claim Reward"}},
        J{{"wait", 10}},  // the rewarded video's watch time
        J{{"dump", "claimed"}},
    });
    ASSERT_EQ(run.Play(steps, "--ads-fill 1 --ads-viewer watch"), 0) << run.Errors();
    EXPECT_TRUE(ScreenUp(run.Dump("at the marker"), "Mission"));
    const J started = run.Dump("level started"), finished = run.Dump("finished");
    EXPECT_EQ(started["state"]["currentScreen"], "Gameplay") << started["state"].dump();
    EXPECT_TRUE(ScreenUp(finished, "Complete")) << finished["state"].dump();
    const int before = started["cash"], won = finished["cash"],
              claimed = run.Dump("claimed")["cash"];
    const int score = finished["prefs"]["LevelScore"];
    EXPECT_GE(score, 1500);
    EXPECT_EQ(won - before, score);
    EXPECT_EQ(claimed - won, score);
    EXPECT_EQ(run.ErrorLines(), "");
}

// A car bought in the garage is paid for and owned, and both survive quitting and starting
// again on the same data folder.
TEST(ShippedGame, AGaragePurchaseIsPaidForAndSurvivesARestart) {
    GameRun run;
    ReturningPlayer(run.DataDir(), 1000000);
    const J buy = J::array(
        {J{{"wait_for", "Canvas/Menu/Garage"}}, J{{"wait", 1}}, J{{"press", "Canvas/Menu/Garage"}},
         J{{"wait_for", "Canvas/Garage/Next"}}, J{{"wait", 1}}, J{{"press", "Canvas/Garage/Next"}},
         J{{"wait", 1}}, J{{"dump", "browsing"}}, J{{"press", "Canvas/Garage/Buy"}}, J{{"wait", 1}},
         J{{"dump", "bought"}}});
    ASSERT_EQ(run.Play(buy), 0) << run.Errors();
    const J browsing = run.Dump("browsing"), bought = run.Dump("bought");
    EXPECT_TRUE(ScreenUp(browsing, "Garage")) << browsing["state"].dump();
    const int price = int(browsing["cash"]) - int(bought["cash"]);
    EXPECT_GT(price, 0) << "the second car should be for sale";
    EXPECT_EQ(bought["prefs"]["Vehicle1"], Global::GlobalManager::Marker) << bought["prefs"].dump();

    ASSERT_EQ(run.Play(J::array({J{{"wait_for", "Canvas/Menu/Play"}}, J{{"dump", "again"}}})), 0)
        << run.Errors();
    const J again = run.Dump("again");
    EXPECT_EQ(again["cash"], bought["cash"]);
    EXPECT_EQ(again["prefs"]["Vehicle1"], Global::GlobalManager::Marker);
    EXPECT_EQ(run.ErrorLines(), "");
}

// A session with menus, driving and a mission, recorded and played back from its journal alone:
// the final state hashes alike.
TEST(ShippedGame, ARecordedSessionReplaysToTheSameState) {
    GameRun run;
    const J steps = Steps({GameRunSupport::FirstLaunchToWorld(),
                           J{{"drive", {{"throttle", 1}, {"steer", 0.3}, {"seconds", 3}}}},
                           J{{"drive", {{"brake", 1}, {"handbrake", true}, {"seconds", 1}}}},
                           J{{"move_car", {{"to", "Missions/Start point 1"}}}},
                           J{{"drive", {{"throttle", 0.6}, {"seconds", 2.5}}}},
                           J{{"wait_for", "Canvas/Mission/Accept"}}, J{{"wait", 1}}});
    ASSERT_EQ(run.Play(steps, "--seed 9 --record " + run.File("j.jsonl")), 0) << run.Errors();
    const J recorded = run.Report()["dumps"].back();
    EXPECT_TRUE(ScreenUp(recorded, "Mission"));
    ASSERT_EQ(run.Run("--replay " + run.File("j.jsonl")), 0) << run.Errors();
    const J replayed = run.Report()["dumps"].back();
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
    EXPECT_EQ(replayed["state"]["vehicle"], recorded["state"]["vehicle"]);
    EXPECT_EQ(replayed["stateHash"], recorded["stateHash"]);
}

}  // namespace
