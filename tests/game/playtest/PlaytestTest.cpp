// Playtests of the shipped scenes: every button of every screen pressed with the mouse, from a
// fresh start, each with what the player must see afterwards (the current screen and the panels
// up, cash, the stored preferences, the car, the level in the world, no error line), then the
// sequences that cross from one part of the game into another.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "game/garage/CameraRayHitTest.h"
#include "game/garage/VehicleStats.h"
#include "game/state/GlobalManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/CarController.h"
#include "support/TempDir.h"

namespace {

using Global::GlobalManager;
using Json = nlohmann::json;
using Playtest::ShippedGame;

constexpr int kMarker = GlobalManager::Marker;
constexpr int kBank = 100000;  // a returning player's cash: enough to buy in the garage

// Where a row's press starts, reached by pressing the way there from a fresh start.
enum class From {
    FirstLaunch,
    Menu,
    Settings,
    Rewarded,
    Mode,
    Levels,
    World,
    Pause,
    Garage,
    GarageNext,  // the garage with the second (locked) car on show
    Offer,       // the mission offer at mission 1's marker
    Level,       // mission 1 running, its countdown over
    Complete,
    Fail,
};

bool Up(const Json& state, const std::string& panel) {
    for (const Json& s : state["screens"]) {
        if (s == panel)
            return true;
    }
    return false;
}

double Distance(const Json& a, const Json& b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
}

// Presses the way to `from`; an error text when the game did not get there.
std::string GoTo(ShippedGame& g, From from) {
    auto clicks = [&](std::initializer_list<const char*> paths) {
        for (const char* p : paths) {
            if (std::string e = g.Click(p); !e.empty())
                return e;
        }
        return std::string();
    };
    std::string e;
    if (from != From::FirstLaunch)
        g.Seconds(3);  // the ads the screens offer have loaded
    switch (from) {
        case From::FirstLaunch:
        case From::Menu:
            return {};
        case From::Settings:
            return clicks({"Canvas/Menu/Settings"});
        case From::Rewarded:
            return clicks({"Canvas/Menu/Rewarded Offer"});
        case From::Mode:
            return clicks({"Canvas/Menu/Play"});
        case From::Levels:
            return clicks({"Canvas/Menu/Play", "Canvas/Mode/Free Ride"});
        case From::World:
            if (!(e = clicks(
                      {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"}))
                     .empty())
                return e;
            if (!g.WaitFor("Canvas/Gameplay/Pause"))
                return "the world never came up: " + g.State().dump();
            g.Seconds(2);  // the car settles on its wheels
            return {};
        case From::Pause:
            return !(e = GoTo(g, From::World)).empty() ? e : clicks({"Canvas/Gameplay/Pause"});
        case From::Garage:
            return clicks({"Canvas/Menu/Garage"});
        case From::GarageNext:
            return clicks({"Canvas/Menu/Garage", "Canvas/Garage/Next"});
        case From::Offer:
            if (!(e = GoTo(g, From::World)).empty())
                return e;
            // The marker's pose is short of its ring, facing it.
            g.MoveCarTo("Missions/Start point 1");
            g.Drive(0.6f, 0, 2.5);
            if (!g.WaitFor("Canvas/Mission/Accept", 5))
                return "no mission offer at the marker: " + g.State().dump();
            g.Seconds(0.5);
            return {};
        case From::Level:
            if (!(e = GoTo(g, From::Offer)).empty() ||
                !(e = g.Click("Canvas/Mission/Accept", 0.5)).empty())
                return e;
            return g.WaitGone("Canvas/Gameplay/Countdown") ? "" : "the countdown never ended";
        case From::Complete:
            if (!(e = GoTo(g, From::Level)).empty())
                return e;
            g.MoveCarTo("Levels/Level 1/Finish");
            if (!g.WaitFor("Canvas/Complete/Claim Reward", 5))
                return "the finish did not end the level: " + g.State().dump();
            g.Seconds(1);
            return {};
        case From::Fail:
            if (!(e = GoTo(g, From::Level)).empty())
                return e;
            g.MoveCarTo("Levels/Level 1/Fail zone 1");
            if (!g.WaitFor("Canvas/Fail/Restart", 5))
                return "the fail zone did not fail the level: " + g.State().dump();
            g.Seconds(1);
            return {};
    }
    return "unknown place";
}

struct Outcome {
    std::string current{};            // the screen manager's current screen (and shown)
    std::vector<std::string> up{};    // more panels shown
    std::vector<std::string> gone{};  // panels not shown
    int cash = 0;                     // change of cash (kScore: the level's score)
    std::vector<std::pair<std::string, int>> prefs{};
    std::string car{};                  // the player's car by name ("" any)
    std::optional<bool> carStill{};     // under 2 km/h
    std::optional<bool> levelUp{};      // mission 1's level laid out in the world (and no other)
    std::vector<std::string> hidden{};  // objects not shown (buttons a press takes away)
    bool fullSpecs = false;             // the garage's three spec bars full
};
constexpr int kScore = -1;

// The settle of a row whose button plays a rewarded video: its five seconds and the pay-out.
constexpr double kVideoSettle = 12;

struct Row {
    const char* name;
    From from;
    const char* press;
    Outcome expect;
    double settle = 1.0;
};

// Every button of every screen. The HUD's Reset on a fresh launch, Back from a locked car,
// the settings' icons after a restart and the car under the result screens are left out here:
// their own tests hold them.
const std::vector<Row> kButtons = {
    {"PrivacyAccept",
     From::FirstLaunch,
     "Canvas/Privacy/Accept",
     {.current = "Menu", .up = {"Menu"}, .gone = {"Privacy"}, .prefs = {{"Privacy", kMarker}}}},
    {"PrivacyReadPolicy",
     From::FirstLaunch,
     "Canvas/Privacy/Read Policy",
     {.current = "", .up = {"Privacy"}, .gone = {"Menu"}}},
    {"MenuPlay", From::Menu, "Canvas/Menu/Play", {.current = "Mode", .gone = {"Menu"}}},
    {"MenuGarage",
     From::Menu,
     "Canvas/Menu/Garage",
     {.current = "Garage", .gone = {"Menu"}, .prefs = {{"Vehicle0", kMarker}}, .car = "Falcon GT"}},
    {"MenuRewardedOffer",
     From::Menu,
     "Canvas/Menu/Rewarded Offer",
     {.current = "Rewarded", .gone = {"Menu"}}},
    {"MenuSettings", From::Menu, "Canvas/Menu/Settings", {.current = "Settings", .gone = {"Menu"}}},
    {"SettingsMusic",
     From::Settings,
     "Canvas/Settings/Music",
     {.current = "Settings", .prefs = {{"Music", kMarker}}}},
    {"SettingsVibration",
     From::Settings,
     "Canvas/Settings/Vibration",
     {.current = "Settings", .prefs = {{"Vibration", kMarker}}}},
    {"SettingsPrivacyPolicy",
     From::Settings,
     "Canvas/Settings/Privacy Policy",
     {.current = "Settings"}},
    {"SettingsRate", From::Settings, "Canvas/Settings/Rate", {.current = "Settings"}},
    {"SettingsClose",
     From::Settings,
     "Canvas/Settings/Close",
     {.current = "Menu", .gone = {"Settings"}}},
    {"RewardedWatch",
     From::Rewarded,
     "Canvas/Rewarded/Watch",
     {.current = "Rewarded", .up = {"Reward Received"}, .cash = 1000},
     kVideoSettle},
    {"RewardedClose",
     From::Rewarded,
     "Canvas/Rewarded/Close",
     {.current = "Menu", .gone = {"Rewarded"}}},
    {"ModeFreeRide", From::Mode, "Canvas/Mode/Free Ride", {.current = "Level", .gone = {"Mode"}}},
    {"ModeMissions", From::Mode, "Canvas/Mode/Missions", {.current = "Level", .gone = {"Mode"}}},
    {"ModeBack", From::Mode, "Canvas/Mode/Back", {.current = "Menu", .gone = {"Mode"}}},
    {"LevelDayCity",
     From::Levels,
     "Canvas/Level/Day City",
     {.current = "Gameplay",
      .gone = {"Level", "Loading"},
      .car = "Falcon GT",
      .carStill = true,
      .levelUp = false},
     4},
    {"LevelBack", From::Levels, "Canvas/Level/Back", {.current = "Mode", .gone = {"Level"}}},
    {"GameplayPause",
     From::World,
     "Canvas/Gameplay/Pause",
     {.current = "Gameplay", .up = {"Pause"}, .car = "Falcon GT", .carStill = true}},
    {"GameplayGarage",
     From::World,
     "Canvas/Gameplay/Garage",
     {.current = "Garage", .gone = {"Gameplay"}, .car = "Falcon GT"}},
    {"PauseResume",
     From::Pause,
     "Canvas/Pause/Resume",
     {.current = "Gameplay", .gone = {"Pause"}, .car = "Falcon GT"}},
    {"PauseHome",
     From::Pause,
     "Canvas/Pause/Home",
     {.current = "Menu", .gone = {"Pause", "Gameplay"}, .car = "Falcon GT"}},
    {"GarageBack",
     From::Garage,
     "Canvas/Garage/Back",
     {.current = "Menu", .gone = {"Garage"}, .car = "Falcon GT"}},
    {"GaragePlay",
     From::Garage,
     "Canvas/Garage/Play",
     {.current = "Gameplay", .gone = {"Garage"}, .car = "Falcon GT"},
     3},
    {"GarageNext", From::Garage, "Canvas/Garage/Next", {.current = "Garage", .car = "Viper RS"}},
    {"GaragePrevious",
     From::GarageNext,
     "Canvas/Garage/Previous",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GarageBuy",
     From::GarageNext,
     "Canvas/Garage/Buy",
     {.current = "Garage", .cash = -6000, .prefs = {{"Vehicle1", kMarker}}, .car = "Viper RS"}},
    {"GarageUpgrade",
     From::Garage,
     "Canvas/Garage/Upgrade",
     {.current = "Garage",
      .prefs = {{"Vehicle0Upgraded", kMarker}},
      .car = "Falcon GT",
      .hidden = {"Canvas/Garage/Upgrade"},
      .fullSpecs = true},
     kVideoSettle},
    {"GaragePower1",
     From::Garage,
     "Canvas/Garage/Power 1",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GaragePower2",
     From::Garage,
     "Canvas/Garage/Power 2",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GaragePower3",
     From::Garage,
     "Canvas/Garage/Power 3",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GaragePaintFirst",
     From::Garage,
     "Canvas/Garage/Colour Plate/Paint 1",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GaragePaintLast",
     From::Garage,
     "Canvas/Garage/Colour Plate/Paint 8",
     {.current = "Garage", .car = "Falcon GT"}},
    {"GarageUnlockPaints",
     From::Garage,
     "Canvas/Garage/Unlock Paints",
     {.current = "Garage",
      .prefs = {{"UnlockPaintsButton", kMarker}},
      .car = "Falcon GT",
      .hidden = {"Canvas/Garage/Unlock Paints"}},
     kVideoSettle},
    {"MissionAccept",
     From::Offer,
     "Canvas/Mission/Accept",
     {.current = "Gameplay",
      .gone = {"Mission"},
      .car = "Falcon GT",
      .carStill = true,
      .levelUp = true},
     0.5},
    {"MissionClose",
     From::Offer,
     "Canvas/Mission/Close",
     {.current = "Gameplay", .gone = {"Mission"}, .levelUp = false}},
    {"CompleteClaimReward",
     From::Complete,
     "Canvas/Complete/Claim Reward",
     {.current = "Gameplay", .gone = {"Complete"}, .cash = kScore, .levelUp = false},
     12},
    {"CompleteNext",
     From::Complete,
     "Canvas/Complete/Next",
     {.current = "Gameplay", .gone = {"Complete"}, .levelUp = false},
     3},
    {"FailRestart",
     From::Fail,
     "Canvas/Fail/Restart",
     {.current = "Gameplay", .gone = {"Fail"}, .carStill = true, .levelUp = true},
     0.5},
    {"FailNext",
     From::Fail,
     "Canvas/Fail/Next",
     {.current = "Gameplay", .gone = {"Fail"}, .levelUp = false},
     3},
};

ShippedGame::Setup Returning() {
    ShippedGame::Setup s;
    s.ints = {{"Privacy", kMarker}};
    s.floats = {{"Cash", float(kBank)}};
    s.adsOptions = {{"--ads-fill", "1"}};
    return s;
}

class Buttons : public ::testing::TestWithParam<Row> {};

TEST_P(Buttons, PressedWithTheMouseDoWhatThePlayerExpects) {
    const Row& row = GetParam();
    ShippedGame::Setup setup = row.from == From::FirstLaunch ? ShippedGame::Setup{} : Returning();
    setup.adsOptions = {{"--ads-fill", "1"}};
    ShippedGame g(setup);
    ASSERT_EQ(g.Problem(), "");
    // A button that plays a rewarded video finds the one the ads preload at start-up, which
    // may come after the menu.
    if (row.settle >= kVideoSettle) {
        ASSERT_TRUE(g.WaitForLog("Rewarded ad loaded."));
    }
    ASSERT_EQ(GoTo(g, row.from), "");
    const int before = g.Cash();
    ASSERT_EQ(g.Click(row.press, row.settle), "");
    const Json state = g.State();
    const Outcome& want = row.expect;
    EXPECT_EQ(state["currentScreen"], want.current) << state.dump();
    if (!want.current.empty()) {
        EXPECT_TRUE(Up(state, want.current)) << state.dump();
    }
    for (const std::string& p : want.up) {
        EXPECT_TRUE(Up(state, p)) << p << " should be up: " << state.dump();
    }
    for (const std::string& p : want.gone) {
        EXPECT_FALSE(Up(state, p)) << p << " should be gone: " << state.dump();
    }
    const int score = g.E().GetPrefs().GetInt("LevelScore", 0);
    EXPECT_EQ(g.Cash() - before, want.cash == kScore ? score : want.cash);
    if (want.cash == kScore) {
        EXPECT_GT(score, 0);
    }
    for (const auto& [key, value] : want.prefs) {
        EXPECT_EQ(g.E().GetPrefs().GetInt(key, -1), value) << key;
    }
    if (!want.car.empty()) {
        ASSERT_TRUE(state["vehicle"].is_object());
        EXPECT_EQ(state["vehicle"]["name"], want.car);
    }
    if (want.carStill) {
        EXPECT_EQ(state["vehicle"]["speedKmh"].get<double>() < 2, *want.carStill) << state.dump();
    }
    if (want.levelUp) {
        EXPECT_EQ(g.LevelsInWorld(), *want.levelUp ? "Level 1" : "");
    }
    for (const std::string& path : want.hidden) {
        EXPECT_FALSE(g.Active(path)) << path;
    }
    if (want.fullSpecs) {
        const VehicleStats* stats = g.GarageStats();
        ASSERT_NE(stats, nullptr);
        for (const auto* bar : {&stats->SpecsBar1, &stats->SpecsBar2, &stats->SpecsBar3}) {
            ASSERT_TRUE(*bar);
            EXPECT_FLOAT_EQ((*bar)->FillAmount(), 1.0f);
        }
    }
    EXPECT_EQ(g.ErrorLines(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Buttons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// Into the garage and out by Back, then into the world: the car driven is the player's own and
// goes where the throttle takes it.
TEST(Playtest, GarageBackThenDriveInTheWorld) {
    ShippedGame g(Returning());
    ASSERT_EQ(g.Problem(), "");
    ASSERT_EQ(g.Click("Canvas/Menu/Garage"), "");
    ASSERT_EQ(g.Click("Canvas/Garage/Back"), "");
    ASSERT_EQ(GoTo(g, From::World), "");
    const Json start = g.State()["vehicle"];
    g.Drive(1, 0, 3);
    const Json driven = g.State()["vehicle"];
    EXPECT_EQ(driven["name"], "Falcon GT");
    EXPECT_GT(Distance(driven["position"], start["position"]), 10) << driven.dump();
    EXPECT_GT(driven["speedKmh"].get<double>(), 20);
    EXPECT_EQ(g.Cash(), kBank);
    EXPECT_EQ(g.ErrorLines(), "");
}

// The HUD's Reset, once the garage has been open (the first session's Reset before that is the
// garage's own test): the driven car is put back at the spawn point, upright and stopped.
TEST(Playtest, ResetPutsTheDrivenCarBackAtTheSpawnPoint) {
    ShippedGame g(Returning());
    ASSERT_EQ(g.Problem(), "");
    ASSERT_EQ(GoTo(g, From::World), "");
    ASSERT_EQ(g.Click("Canvas/Gameplay/Garage"), "");
    ASSERT_EQ(g.Click("Canvas/Garage/Play", 3), "");
    g.Drive(1, 0.5f, 3);
    const Json driven = g.State()["vehicle"];
    ASSERT_EQ(g.Click("Canvas/Gameplay/Reset", 0.5), "");
    const Json reset = g.State()["vehicle"];
    Platform::SceneObject* spawn = g.SpawnPoint();
    ASSERT_NE(spawn, nullptr);
    const Platform::Vector3 at = spawn->GetTransform().Position();
    EXPECT_LT(Distance(reset["position"], Json::array({at.x, at.y, at.z})), 1.5) << reset.dump();
    EXPECT_GT(Distance(reset["position"], driven["position"]), 5) << driven.dump();
    EXPECT_LT(reset["speedKmh"].get<double>(), 2);
    EXPECT_EQ(g.ErrorLines(), "");
}

// The car on show turns under a mouse drag that starts on it, and only then.
TEST(Playtest, DraggingTheCarOnShowTurnsItAndADragBesideItDoesNot) {
    ShippedGame g(Returning());
    ASSERT_EQ(g.Problem(), "");
    ASSERT_EQ(GoTo(g, From::Garage), "");
    Platform::CarController* car = g.Car();
    ASSERT_NE(car, nullptr);
    Platform::SceneObject& shown = car->GetSceneObject();
    const Platform::Vector2 screen = Platform::UISystem::Of(g.E()).ScreenSize();
    CameraRayHitTest ray;
    std::optional<Platform::Vector2> on, beside;
    for (int j = 1; j < 32; ++j) {
        for (int i = 1; i < 32; ++i) {
            const Platform::Vector2 p{screen.x * float(i) / 32, screen.y * float(j) / 32};
            (ray.Hits(shown, p) ? on : beside) = p;
        }
    }
    ASSERT_TRUE(on && beside) << "the car should cover part of the screen, not all of it";
    auto yaw = [&] { return Platform::Math::ToEuler(shown.GetTransform().Rotation()).y; };
    const float before = yaw();
    g.Drag(*beside, {200, 0}, 10);
    EXPECT_NEAR(yaw(), before, 0.5f) << "a drag beside the car leaves it";
    g.Drag(*on, {200, 0}, 10);
    const float turned = std::abs(std::remainder(yaw() - before, 360.0f));
    EXPECT_GT(turned, 5.0f);
    EXPECT_EQ(g.ErrorLines(), "");
}

// A level failed, restarted from its start, finished, its reward claimed through the rewarded
// video, and the next mission taken from its own marker.
TEST(Playtest, LevelFailRestartFinishClaimThenTheNextMission) {
    ShippedGame g(Returning());
    ASSERT_EQ(g.Problem(), "");
    ASSERT_EQ(GoTo(g, From::Level), "");
    const Json levelStart = g.State()["vehicle"]["position"];

    g.MoveCarTo("Levels/Level 1/Fail zone 1");
    ASSERT_TRUE(g.WaitFor("Canvas/Fail/Restart", 5));
    g.Seconds(1);
    EXPECT_EQ(g.State()["currentScreen"], "Fail");
    EXPECT_EQ(g.Cash(), kBank) << "a failed level pays nothing";

    ASSERT_EQ(g.Click("Canvas/Fail/Restart", 0.5), "");
    ASSERT_TRUE(g.WaitGone("Canvas/Gameplay/Countdown"));
    Json state = g.State();
    EXPECT_EQ(state["currentScreen"], "Gameplay");
    EXPECT_LT(Distance(state["vehicle"]["position"], levelStart), 1) << state.dump();
    EXPECT_EQ(g.LevelsInWorld(), "Level 1");
    g.Drive(1, 0, 1);
    EXPECT_GT(g.State()["vehicle"]["speedKmh"].get<double>(), 5) << "the restarted level drives";

    g.MoveCarTo("Levels/Level 1/Finish");
    ASSERT_TRUE(g.WaitFor("Canvas/Complete/Claim Reward", 5));
    g.Seconds(1);
    const int score = g.E().GetPrefs().GetInt("LevelScore", 0);
    EXPECT_GT(score, 0);
    EXPECT_EQ(g.Cash(), kBank + score);

    ASSERT_EQ(g.Click("Canvas/Complete/Claim Reward", 12), "");
    state = g.State();
    EXPECT_EQ(g.Cash(), kBank + 2 * score) << "the claimed reward doubles the score";
    EXPECT_EQ(state["currentScreen"], "Gameplay") << state.dump();
    EXPECT_EQ(g.LevelsInWorld(), "");

    g.MoveCarTo("Missions/Start point 2");
    g.Drive(0.6f, 0, 2.5);
    ASSERT_TRUE(g.WaitFor("Canvas/Mission/Accept", 5)) << g.State().dump();
    g.Seconds(0.5);
    ASSERT_EQ(g.Click("Canvas/Mission/Accept", 0.5), "");
    ASSERT_TRUE(g.WaitGone("Canvas/Gameplay/Countdown"));
    EXPECT_EQ(g.LevelsInWorld(), "Level 2");
    EXPECT_EQ(g.ErrorLines(), "");
}

// Home from the pause panel, back into the world, and a level from there: the game is not
// left paused, and the level runs.
TEST(Playtest, PauseHomeThenTheWorldAgainThenALevel) {
    ShippedGame g(Returning());
    ASSERT_EQ(g.Problem(), "");
    ASSERT_EQ(GoTo(g, From::Pause), "");
    ASSERT_EQ(g.Click("Canvas/Pause/Home"), "");
    EXPECT_EQ(g.State()["currentScreen"], "Menu");
    ASSERT_EQ(GoTo(g, From::Level), "");
    const Json state = g.State();
    EXPECT_EQ(state["currentScreen"], "Gameplay");
    EXPECT_FALSE(Up(state, "Pause"));
    EXPECT_EQ(g.LevelsInWorld(), "Level 1");
    EXPECT_EQ(g.E().GetTimeState().timeScale, 1.0f);
    g.Drive(1, 0, 1);
    EXPECT_GT(g.State()["vehicle"]["speedKmh"].get<double>(), 5);
    EXPECT_EQ(g.ErrorLines(), "");
}

// Music and vibration switched off, and cash won, survive quitting: the next start reads them
// from the store and goes straight to the menu.
TEST(Playtest, SettingsSurviveARestart) {
    TestSupport::TempDir dir;
    ShippedGame::Setup setup = Returning();
    setup.dataDir = dir.Path();
    {
        ShippedGame g(setup);
        ASSERT_EQ(g.Problem(), "");
        ASSERT_EQ(GoTo(g, From::Settings), "");
        ASSERT_EQ(g.Click("Canvas/Settings/Music"), "");
        ASSERT_EQ(g.Click("Canvas/Settings/Vibration"), "");
        ASSERT_EQ(g.Click("Canvas/Settings/Close"), "");
        EXPECT_FALSE(GlobalManager::IsMusic());
        EXPECT_FALSE(GlobalManager::IsVibrate());
    }
    ShippedGame::Setup again;
    again.dataDir = dir.Path();
    ShippedGame g(again);
    ASSERT_EQ(g.Problem(), "");
    const Json state = g.State();
    EXPECT_EQ(state["currentScreen"], "Menu") << state.dump();
    EXPECT_FALSE(Up(state, "Privacy"));
    EXPECT_FALSE(GlobalManager::IsMusic());
    EXPECT_FALSE(GlobalManager::IsVibrate());
    EXPECT_EQ(g.Cash(), kBank);
    ASSERT_EQ(g.Click("Canvas/Menu/Settings"), "");
    ASSERT_EQ(g.Click("Canvas/Settings/Music"), "");
    EXPECT_TRUE(GlobalManager::IsMusic()) << "one press switches the stored setting back on";
    EXPECT_EQ(g.ErrorLines(), "");
}

}  // namespace
