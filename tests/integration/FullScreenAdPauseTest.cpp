// The shipped game with a full-screen ad over it: the ad pauses the application, and no game
// time passes behind it. The level's 3-2-1 countdown waits for the level-start interstitial to
// close, and the coin reward animation waits for the rewarded video that paid it.
#include <gtest/gtest.h>

#include "integration/GameRun.h"

using GameRunSupport::GameRun;
using GameRunSupport::ScreenUp;
using GameRunSupport::Steps;
using J = nlohmann::json;

namespace {

constexpr const char* kAdsWatched = "--ads-fill 1 --ads-viewer watch";

double GameSeconds(const J& from, const J& to) {
    return double(to["time"]) - double(from["time"]);
}
double RealSeconds(const J& from, const J& to) {
    return double(to["unscaledTime"]) - double(from["unscaledTime"]);
}

TEST(FullScreenAdPause, TheCountdownWaitsForTheLevelStartInterstitial) {
    GameRun run;
    const J steps = Steps(
        {GameRunSupport::FirstLaunchToWorld(), J{{"move_car", {{"to", "Missions/Start point 1"}}}},
         J{{"drive", {{"throttle", 0.6}, {"seconds", 2.5}}}},
         J{{"wait_for", "Canvas/Mission/Accept"}}, J{{"wait", 1}},
         J{{"press", "Canvas/Mission/Accept"}}, J{{"dump", "accepted"}}, J{{"wait", 2}},
         J{{"dump", "under the ad"}},
         J{{"wait_for",
            {{"path", "Canvas/Gameplay/Countdown"}, {"active", false}, {"seconds", 10}}}},
         J{{"dump", "released"}}});
    ASSERT_EQ(run.Play(steps, kAdsWatched), 0) << run.Errors();
    const J accepted = run.Dump("accepted"), under = run.Dump("under the ad"),
            released = run.Dump("released");
    ASSERT_TRUE(under["state"]["paused"].get<bool>()) << "the interstitial should be up";
    EXPECT_LT(GameSeconds(accepted, under), 0.05);
    // Three seconds of countdown after the ad's three seconds of watching.
    EXPECT_GT(RealSeconds(accepted, released), 5.9);
    EXPECT_NEAR(GameSeconds(accepted, released), 3.0, 0.1);
    EXPECT_FALSE(released["state"]["paused"].get<bool>());
    EXPECT_EQ(run.ErrorLines(), "");
}

TEST(FullScreenAdPause, TheCoinRewardWaitsForTheRewardedVideoToClose) {
    GameRun run;
    const J steps = J::array(
        {J{{"wait_for", "Canvas/Privacy/Accept"}}, J{{"wait", 0.5}},
         J{{"press", "Canvas/Privacy/Accept"}}, J{{"wait_for", "Canvas/Menu/Rewarded Offer"}},
         // Five seconds into the run, before the start-up's own preload of the rewarded video
         // has come back: the first press finds no video loaded yet and asks for one.
         J{{"wait", 3.5}}, J{{"press", "Canvas/Menu/Rewarded Offer"}},
         J{{"wait_for", "Canvas/Rewarded/Watch"}}, J{{"wait", 0.5}},
         J{{"press", "Canvas/Rewarded/Watch"}}, J{{"wait", 2}},
         J{{"press", "Canvas/Rewarded/Watch"}}, J{{"dump", "watching"}},
         // The reward is granted after 5 s of watching; the video closes half a second later.
         J{{"wait_for", "Canvas/Reward Received"}}, J{{"dump", "paid"}}, J{{"wait", 1}},
         J{{"dump", "closed"}}, J{{"wait", 3}}, J{{"dump", "animated"}}});
    ASSERT_EQ(run.Play(steps, kAdsWatched), 0) << run.Errors();
    const J watching = run.Dump("watching"), paid = run.Dump("paid"), closed = run.Dump("closed");
    ASSERT_TRUE(paid["state"]["paused"].get<bool>()) << "the video should still be up";
    EXPECT_EQ(int(paid["cash"]) - int(watching["cash"]), 1000);
    EXPECT_LT(GameSeconds(watching, paid), 0.05);
    EXPECT_FALSE(closed["state"]["paused"].get<bool>());
    EXPECT_TRUE(ScreenUp(closed, "Reward Received"));
    EXPECT_EQ(run.ErrorLines(), "");
}

}  // namespace
