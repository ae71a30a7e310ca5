// The shipped game through its automation scripts: Esc (a gamepad's Start reads as Esc) pauses
// the drive as the Pause button does and resumes it as the panel's Resume button does, and a
// recorded run with the key repeats it.
#include <gtest/gtest.h>

#include "integration/GameRun.h"

using GameRunSupport::GameRun;
using GameRunSupport::ScreenUp;
using GameRunSupport::Steps;
using J = nlohmann::json;

namespace {

TEST(PauseKey, EscPausesTheDriveAndEscAgainResumesIt) {
    GameRun run;
    const J steps =
        Steps({GameRunSupport::FirstLaunchToWorld(),
               J{{"drive", {{"throttle", 1}, {"seconds", 1}}}}, J{{"key", "Escape"}},
               J{{"wait", 1}}, J{{"dump", "paused"}}, J{{"wait", 1}}, J{{"dump", "still paused"}},
               J{{"key", "Escape"}}, J{{"wait", 1}}, J{{"dump", "resumed"}}});
    ASSERT_EQ(run.Play(steps, "--record " + run.File("j.jsonl")), 0) << run.Errors();
    const J paused = run.Dump("paused"), still = run.Dump("still paused"),
            resumed = run.Dump("resumed");
    EXPECT_TRUE(ScreenUp(paused, "Pause")) << paused["state"].dump();
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(still["time"], paused["time"]) << "no game time passes while paused";
    EXPECT_EQ(still["state"]["vehicle"]["position"], paused["state"]["vehicle"]["position"]);
    EXPECT_FALSE(ScreenUp(resumed, "Pause")) << resumed["state"].dump();
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_GT(double(resumed["time"]) - double(still["time"]), 0.9);
    EXPECT_EQ(resumed["state"]["currentScreen"], "Gameplay");
    EXPECT_EQ(run.ErrorLines(), "");

    // The journal holds the key: played back, the run pauses and resumes alike.
    const J recorded = run.Report()["dumps"].back();
    ASSERT_EQ(run.Run("--replay " + run.File("j.jsonl")), 0) << run.Errors();
    EXPECT_EQ(run.Report()["dumps"].back()["stateHash"], recorded["stateHash"]);
}

// Esc means nothing on the menus: it neither pauses the game nor changes the screen.
TEST(PauseKey, EscOnTheMenuDoesNothing) {
    GameRun run;
    const J steps =
        J::array({J{{"wait_for", "Canvas/Privacy/Accept"}}, J{{"wait", 0.5}},
                  J{{"press", "Canvas/Privacy/Accept"}}, J{{"wait_for", "Canvas/Menu/Play"}},
                  J{{"wait", 1}}, J{{"key", "Escape"}}, J{{"wait", 0.5}}, J{{"dump", "menu"}}});
    ASSERT_EQ(run.Play(steps), 0) << run.Errors();
    const J menu = run.Dump("menu");
    EXPECT_EQ(menu["state"]["currentScreen"], "Menu");
    EXPECT_FALSE(ScreenUp(menu, "Pause"));
    EXPECT_EQ(menu["timeScale"], 1.0);
}

}  // namespace
