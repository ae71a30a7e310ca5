/*
 * Presses the buttons of GameManager, LevelHandler and WorldEntry by calling their methods, then
 * checks the clock, the screens, the car, the cash, the ad requests and the log. Apart from the
 * music test, each test calls Begin or BeginWithAds first; the plain Begin leaves the ad
 * controller out, which the tests of missing managers rely on. Waits run through Seconds, which
 * goes on stepping while the game is paused. GlobalManager's static fields carry the level choice,
 * the pause flag and the isOver latch between the classes.
 */
#include <gtest/gtest.h>

#include "game/flow/FlowTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/WorldEntry.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/vehicle/FollowCamera.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;
using Platform::Time;
using Platform::Ads::AdFormat;

namespace {

class GameFlow : public GameSceneFixture {
protected:
    GameFlow() { RegisterFlowTypes(); }

    // "Day Scene" builds one object named "World"; the count of loads is the count of them.
    void RegisterWorld() {
        E().Scenes().Register("Day Scene", 2, [](Platform::Scene& scene) {
            SceneObject::CreateIn(scene, "World");
            return true;
        });
    }
    int WorldsLoaded() {
        // A comparison adds 0 or 1, so the same scene loaded twice counts twice. That is how the
        // tests tell a repeated load from a single one.
        int n = 0;
        for (size_t i = 0; i < E().Scenes().LoadedCount(); ++i)
            n += E().Scenes().LoadedAt(i).Name() == "Day Scene";
        return n;
    }
    // Accepts level `n` after a marker offered it.
    void Accept(int n) {
        // The handler takes the level from this shared field and not from an argument, so it has
        // to be set before the button is pressed.
        GlobalManager::currentLevel = n;
        levels->AcceptLevelButton();
    }
};

TEST_F(GameFlow, PauseStopsGameTimeAndResumeRestoresNormalSpeedEvenAfterSlowMotion) {
    Begin();
    // A scale other than 1 before the pause separates the two possible outcomes: resuming must
    // give 1, not the 0.3 that was in force.
    Time::SetTimeScale(0.3f);  // slow motion was on
    game->PauseButton(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(GlobalManager::isGamePaused);
    // Exact equality is right here, because at scale 0 a frame adds nothing to game time.
    const double before = Time::GameTime();
    Seconds(2);
    EXPECT_EQ(Time::GameTime(), before);
    game->PauseButton(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(GlobalManager::isGamePaused);
}

TEST_F(GameFlow, WorldLoadingWaitsInGameTimeThenAddsTheWorldAndOpensTheGameplayScreen) {
    RegisterWorld();
    Begin();
    game->PauseButton(true);
    // The load is asked for while the game is paused, so its 1 s wait can only begin to count once
    // the pause ends.
    game->LoadSceneButton();
    Seconds(5);
    EXPECT_EQ(WorldsLoaded(), 0) << "the first 1 s wait must not pass while paused";
    game->PauseButton(false);
    // The two waits bracket the limit: 0.9 s after resuming is too early, and 0.9 + 0.2 = 1.1 s is
    // past it.
    Seconds(0.9);
    EXPECT_EQ(WorldsLoaded(), 0);
    Seconds(0.2);
    EXPECT_EQ(WorldsLoaded(), 1);
    EXPECT_TRUE(Shown(gameplay)) << "a finished scene load opens the gameplay screen";
    // The world scene is added to the game scene, not in place of it.
    EXPECT_NE(E().Scenes().FindObject("UIManager"), nullptr);

    // Each press asks for another load.
    game->LoadSceneButton();
    Seconds(3.1);
    EXPECT_EQ(WorldsLoaded(), 2);
    EXPECT_TRUE(Shown(gameplay));
}

TEST_F(GameFlow, FirstRunClearsTheLatchAndWritesUnlockedLevelsOnlyUnderTheTestSwitch) {
    // Set before Begin, so that the check below proves the manager's first run cleared it.
    GlobalManager::isOver = true;
    Begin();
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_FALSE(Platform::Prefs::HasKey("UnlockLevels"));
    EXPECT_EQ(game->audioSource.Get(), music) << "found on the manager's own object";

    SceneObject& other = SceneObject::Create("TestGameManager");
    // The object stays inactive while the component is added and its fields are set. The manager
    // then wakes with isTest and testLevelNo already in place, and its first run can act on them.
    other.SetActive(false);
    auto& testing = other.AddComponent<GameManager>();
    testing.isTest = true;
    testing.testLevelNo = 7;
    other.SetActive(true);
    Frames(1);
    EXPECT_EQ(Platform::Prefs::GetInt("UnlockLevels"), 7);
    EXPECT_EQ(GameManager::Instance.Get(), game) << "a second manager leaves Instance alone";
}

TEST_F(GameFlow, NextAndRestartClearTheLatch) {
    BeginWithAds();
    GlobalManager::isOver = true;
    game->NextButton();
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_TRUE(Shown(menu));

    GlobalManager::isOver = true;
    // Requests are compared with a count taken just before the press, so those made while the ads
    // were starting up do not matter.
    const int asks = InterstitialAsks();
    const Vector3 where = CarPosition();
    game->RestartButton();
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_EQ(InterstitialAsks(), asks + 1);
    EXPECT_EQ(CarPosition(), where) << "restart does not move the car";
}

TEST_F(GameFlow, ActiveVehicleShowsTheCashAndAimsTheCameraAtThePlayersCar) {
    Begin();
    GlobalManager::SetCash(1234);
    SceneObject& cameraObject = SceneObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<Platform::FollowCamera>();
    // Switched off beforehand, so that the later check shows ActiveVehicle turning it on.
    camera.SetEnabled(false);
    game->mainCamera = &camera;
    game->ActiveVehicle();
    EXPECT_EQ(cashText->GetText(), "1234");
    EXPECT_TRUE(camera.Enabled());
    EXPECT_EQ(camera.Target(), &car->GetSceneObject());
}

TEST_F(GameFlow, ButtonsWithoutTheirManagersLogWhatIsMissingAndStillClearTheLatch) {
    Begin();
    // DestroyImmediate acts within the call. No frame runs before the buttons are pressed, so a
    // delayed destroy would leave both managers' objects in reach.
    Platform::DestroyImmediate(ui->GetSceneObject());
    Platform::DestroyImmediate(car->GetSceneObject());
    GlobalManager::isOver = true;
    game->NextButton();
    EXPECT_FALSE(GlobalManager::isOver);
    GlobalManager::isOver = true;
    game->RestartButton();
    EXPECT_FALSE(GlobalManager::isOver);
    game->ActiveVehicle();
    EXPECT_EQ(Errors("GameManager.NextButton: the screen manager"), 1);
    EXPECT_EQ(Errors("GameManager.RestartButton: the ad controller"), 1);
    // ActiveVehicle logs two separate errors: a missing screen manager does not stop it from going
    // on to the camera.
    EXPECT_EQ(Errors("GameManager.ActiveVehicle: the screen manager"), 1);
    EXPECT_EQ(Errors("GameManager.ActiveVehicle: mainCamera"), 1);
}

TEST_F(GameFlow, AcceptingPlacesTheCarOnTheNewLevelsFirstChildAndKeepsStartPointsHidden) {
    BeginWithAds();
    // The car has to be moving, or the zero velocity expected after accepting would prove nothing.
    Body().SetVelocity({10, 0, 0});
    const int asks = InterstitialAsks();
    Accept(2);
    SceneObject* level = levels->CurrentLevelObject();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level, templates[2]) << "a new instance, not the template";
    EXPECT_TRUE(level->ActiveInHierarchy());
    EXPECT_EQ(level->Parent(), nullptr);
    EXPECT_FALSE(templates[2]->ActiveSelf()) << "the template stays as it was";
    EXPECT_EQ(Body().Velocity(), Vector3(0, 0, 0));
    EXPECT_NEAR(CarPosition().x, 205, 1e-4);
    EXPECT_NEAR(CarPosition().z, 10, 1e-4);
    EXPECT_NEAR(car->GetTransform().EulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(StartPointsHidden());
    EXPECT_TRUE(counter->GetSceneObject().ActiveSelf()) << "the countdown starts";
    EXPECT_EQ(InterstitialAsks(), asks + 1);
    // 10.1 s is just past the 10 s after which a SetMissionMarker(true) routine shows the start
    // points again. Accepting must not leave such a routine running.
    Seconds(10.1);
    EXPECT_TRUE(StartPointsHidden()) << "accepting keeps every start point hidden";
    EXPECT_FALSE(GlobalManager::isOver);
}

// A level is laid over the drive only: a result or menu screen up (the offer was left behind
// it) lays nothing, moves nothing and asks for no ad.
TEST_F(GameFlow, NoLevelIsLaidWhileAnotherScreenIsUp) {
    BeginWithAds();
    // Each round leaves no level behind, so the next one starts from the same state with only the
    // screen changed.
    for (Screen* up : {&menu, &complete, &fail}) {
        ui->ActivateScreen(*up);
        const Vector3 at = CarPosition();
        const int asks = InterstitialAsks();
        Accept(1);
        EXPECT_EQ(levels->CurrentLevelObject(), nullptr) << (*up)->GetSceneObject().Name();
        EXPECT_EQ(CarPosition(), at);
        EXPECT_EQ(InterstitialAsks(), asks);
        EXPECT_FALSE(counter->GetSceneObject().ActiveSelf());
    }
    // The same level is accepted once more over the gameplay screen. That it is laid now shows
    // that the screen was the reason for the refusals above.
    ui->ActivateScreen(gameplay);
    Accept(1);
    EXPECT_NE(levels->CurrentLevelObject(), nullptr);
}

TEST_F(GameFlow, StartPointRoutinesRunIndependently) {
    Begin();
    levels->SetMissionMarker(true);
    EXPECT_TRUE(StartPointsHidden());
    Seconds(5);
    levels->SetMissionMarker(true);  // a later end neither cancels nor delays the first
    // Counted from the first call, this is 5 + 5.1 = 10.1 s, while the second routine is only 5.1
    // s old. The last wait brings that one to 10.1 s too.
    Seconds(5.1);
    EXPECT_TRUE(StartPointsShown()) << "the first routine applies its own end at its 10 s";
    Seconds(5);
    EXPECT_TRUE(StartPointsShown()) << "and the second at its own 10 s";
}

TEST_F(GameFlow, NextLevelRemovesTheLevelAtOnceAndTurnsTheCarToTheStartHeading) {
    BeginWithAds();
    Accept(1);
    SceneObject* level = levels->CurrentLevelObject();
    // A Ref turns false when its object is destroyed, so it can be tested afterwards; the raw
    // pointer must not be used once NextLevel has run.
    Platform::Ref<SceneObject> alive(level);
    GlobalManager::isOver = true;
    // Changed after the level was accepted, so the cash text can only read 800 if NextLevel
    // refreshes it.
    GlobalManager::SetCash(800);
    // A position away from the start makes the check below meaningful: only the heading may
    // change, to 180 degrees.
    car->GetTransform().SetPosition({1, 2, 3});
    const int asks = InterstitialAsks();
    levels->NextLevel();
    EXPECT_FALSE(alive) << "destroyed within the call";
    EXPECT_EQ(levels->CurrentLevelObject(), nullptr);
    EXPECT_FALSE(GlobalManager::isOver);
    EXPECT_NEAR(car->GetTransform().EulerAngles().y, 180, 1e-3);
    EXPECT_NEAR(glm::distance(CarPosition(), Vector3(1, 2, 3)), 0, 1e-4) << "turned, not moved";
    EXPECT_EQ(cashText->GetText(), "800");
    EXPECT_EQ(InterstitialAsks(), asks + 1);
}

TEST_F(GameFlow, AWatchedRewardPaysTheLevelScoreAgainAndClosesTheLevelWithoutAnInterstitial) {
    BeginWithAds();
    Accept(0);
    Platform::Ref<SceneObject> level(levels->CurrentLevelObject());
    // The reward is read from this stored score: 3000 in cash plus 1750 gives 4750.
    Platform::Prefs::SetInt("LevelScore", 1750);
    GlobalManager::SetCash(3000);
    const int asks = InterstitialAsks();

    levels->ClaimReward();
    ASSERT_EQ(network.ShowRequests(AdFormat::Rewarded), 1);
    network.Reward();
    Frames(1);
    EXPECT_EQ(GlobalManager::Cash(), 4750);
    EXPECT_FALSE(level);
    // Unlike NextLevel, which adds one interstitial request, closing the level through a reward
    // adds none.
    EXPECT_EQ(InterstitialAsks(), asks);
    EXPECT_EQ(cashText->GetText(), "4750");
}

TEST_F(GameFlow, ASkippedOrUnavailableRewardChangesNothing) {
    BeginWithAds();
    Accept(0);
    Platform::Ref<SceneObject> level(levels->CurrentLevelObject());
    GlobalManager::SetCash(3000);

    levels->ClaimReward();  // shown, closed without a reward
    network.Close();
    // Frames let the ad's answer reach the handler, so that a wrong payment would have happened by
    // the time the cash is checked.
    Frames(2);
    levels->ClaimReward();  // none held any more: Failed at once
    Frames(2);
    EXPECT_EQ(GlobalManager::Cash(), 3000);
    EXPECT_TRUE(level);
}

TEST_F(GameFlow, ALevelOutsideTheTableIsLoggedWithTheTableSizeAndNothingHappens) {
    BeginWithAds();
    const int asks = InterstitialAsks();
    const Vector3 where = CarPosition();
    // With three levels the valid indexes are 0 to 2, so 3 is the first one past the end and -1
    // the first one below.
    for (int bad : {3, -1}) {
        SCOPED_TRACE(bad);
        Accept(bad);
        EXPECT_EQ(levels->CurrentLevelObject(), nullptr);
        EXPECT_EQ(CarPosition(), where);
        EXPECT_FALSE(counter->GetSceneObject().ActiveSelf());
        EXPECT_EQ(Errors("level " + std::to_string(bad) + " is not in the level table of 3 levels"),
                  1);
    }
    EXPECT_EQ(InterstitialAsks(), asks);
    // The start points are still up, so the index is refused before accepting gets to hiding them.
    EXPECT_TRUE(StartPointsShown());
}

TEST_F(GameFlow, WithoutACarOrAdsAcceptStillLaysTheLevelAndSaysWhatWasMissing) {
    Begin();
    Platform::DestroyImmediate(car->GetSceneObject());
    // The missing car is logged, yet it does not stop the level from being laid; only the placing
    // of the car is lost.
    Accept(1);
    EXPECT_NE(levels->CurrentLevelObject(), nullptr);
    EXPECT_EQ(Errors("LevelHandler.AcceptLevelButton: the active player vehicle is missing"), 1);
    levels->ClaimReward();
    EXPECT_EQ(Errors("LevelHandler.ClaimReward: the ad controller"), 1);
}

}  // namespace

// The music source follows the stored setting from the first frame, whatever it would do on its
// own when it wakes.
TEST_F(GameFlow, MusicStartsOnlyWhenTheStoredSettingIsOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "music on" : "music off");
        // Stored before the object wakes, because the manager applies the setting in its first
        // frame.
        GlobalManager::SetIsMusic(on);
        SceneObject& object = SceneObject::Create("Music Manager");
        object.SetActive(false);
        auto& source = object.AddComponent<Platform::AudioSource>();
        source.SetClip(Platform::AudioClip::Make("music", 60.0f));
        source.SetLoop(true);
        // The source is told to do the opposite of the setting. With music off it would start by
        // itself, with music on it would stay silent, so a correct result can only come from the
        // manager.
        source.SetPlayOnAwake(!on);
        object.AddComponent<GameManager>();
        object.SetActive(true);
        Frames(1);
        EXPECT_EQ(source.IsPlaying(), on);
        Platform::Destroy(object);
        // Gives the destroy a frame to complete, so the next round does not meet the manager of
        // this one.
        Frames(1);
    }
}

// The menu's way into driving adds the world only when it is not open: a second press during
// the load and an entry after coming back to the menu leave one world.
TEST_F(GameFlow, WorldEntryAddsTheWorldOnceAndAfterwardsOnlyOpensTheGameplayScreen) {
    RegisterWorld();
    Begin();
    auto& entry = SceneObject::Create("World Entry").AddComponent<WorldEntry>();
    entry.Enter();
    Seconds(0.5);
    entry.Enter();
    // Long enough for a load asked for by the second Enter to finish as well and show up as a
    // second world.
    Seconds(3.0);
    EXPECT_EQ(WorldsLoaded(), 1);
    EXPECT_TRUE(Shown(gameplay));

    ui->ActivateScreen(ui->menuScreen);
    Seconds(1.0);
    // Stops the test if the screen did not change, since the check after the next Enter would
    // otherwise pass without Enter doing anything.
    ASSERT_FALSE(Shown(gameplay));
    entry.Enter();
    Seconds(1.0);
    EXPECT_TRUE(Shown(gameplay));
    // The screen opens within a second, but a wrongly requested world would come later, so the
    // count is taken only after a longer wait.
    Seconds(3.0);
    EXPECT_EQ(WorldsLoaded(), 1);
}
