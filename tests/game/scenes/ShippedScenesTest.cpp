// The shipped boot and gameplay scenes, loaded headless as the program loads them: the boot
// screen waits for the ad start-up, switches to the gameplay scene after its three seconds and
// keeps the ad controller and the idle watcher; the gameplay canvas gives the screen manager
// every screen, opens privacy on a first launch and the menu once it is accepted, and its
// menu buttons take the player into the world.
#include <gtest/gtest.h>

#include <string>

#include "apps/stuntdrive/ContentTypes.h"
#include "game/ads/AdsController.h"
#include "game/flow/SceneLoader.h"
#include "game/state/GlobalManager.h"
#include "game/ui/CoinRewardAnimated.h"
#include "game/ui/DisableScreenAfterFadeOut.h"
#include "game/ui/UIManager.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/DriverInputProvider.h"
#include "support/EngineFixture.h"
#include "tests/game/scenes/ShippedScenesFixture.h"

using namespace Platform;
using Game::UI::UIManager;
using ShippedScenesTest::ShippedScenes;

namespace {

// The two objects are fetched before the first frame runs, so the checks see the state as loaded:
// the scene loader switched off, and the ad controller holding a reference to that same loader.
TEST_F(ShippedScenes, BootWaitsForTheAdStartUpThenSwitchesToGameplayKeepingAdsAndIdleClose) {
    ASSERT_NE(E().Scenes().LoadSceneNow("Boot"), nullptr);
    auto* loader = Find("Canvas")->GetComponent<Loadings::SceneLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->Enabled()) << "held until the ad start-up releases it";
    auto* ads = Find("Ads Controller")->GetComponent<Velkar::Ads::AdsController>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->sceneLoader.Get(), loader);
    // The shipped scene must carry live ad settings, so the test flag has to be off and the
    // Android small banner id filled in.
    EXPECT_FALSE(ads->adsIDs.isTestAd);
    EXPECT_FALSE(ads->adsIDs.androidIDs.smallBannerId.empty());

    // Two frames are enough for the ad start-up to finish and switch the loader on; the waits
    // below count from here.
    Frames(2);
    EXPECT_TRUE(loader->Enabled());
    const auto* version = Find("Canvas/Version")->GetComponent<Text>();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // check: it gives 0 when the text starts with "V " and npos otherwise.
    EXPECT_EQ(version->GetText().rfind("V ", 0), 0u) << version->GetText();
    // The two waits bracket the switch: Boot must still be loaded after 0.4 s and be gone after
    // 0.6 s.
    Seconds(0.4);
    EXPECT_NE(E().Scenes().Find("Boot"), nullptr) << "not before its half second";
    Seconds(0.2);
    EXPECT_EQ(E().Scenes().Find("Boot"), nullptr);
    EXPECT_NE(E().Scenes().Find("Gameplay"), nullptr);
    // The pointer was taken before the scene change, so equality shows that the same controller
    // lived on and that no other one took over Instance.
    EXPECT_EQ(Velkar::Ads::AdsController::Instance.Get(), ads) << "the controller survives";
    EXPECT_NE(Find("Idle Close"), nullptr);
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

TEST_F(ShippedScenes, TheCanvasGivesTheScreenManagerEveryScreenAndItsParts) {
    Boot();
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->SceneName, "Gameplay");
    // The table holds addresses of the manager's own references, so the loop tests the fields
    // themselves; the names only label a failure.
    const std::pair<const char*, const Game::UI::Screen*> screens[] = {
        {"privacy", &ui->PrivacyScreen()}, {"menu", &ui->menuScreen},
        {"mode", &ui->modeScreen},         {"level", &ui->levelScreen},
        {"loading", &ui->loadingScreen},   {"gameplay", &ui->gameplayScreen},
        {"mission", &ui->missionScreen},   {"setting", &ui->settingScreen},
        {"complete", &ui->completeScreen}, {"fail", &ui->failScreen},
        {"rewarded", &ui->rewardedScreen}, {"rewardedReceived", &ui->rewardedReceivedScreen}};
    for (auto& [name, screen] : screens) {
        // An empty reference has to stop the test here, because the next line follows it.
        ASSERT_TRUE(*screen) << name;
        // A screen must be a direct child of the canvas; one nested a level deeper fails.
        EXPECT_EQ((*screen)->GetSceneObject().Parent(), Find("Canvas")) << name;
    }
    ASSERT_TRUE(ui->disableScreen);
    EXPECT_TRUE(ui->disableScreen->fadeImage);
    EXPECT_TRUE(ui->disableScreen->canvasGroup);
    ASSERT_TRUE(ui->rewardAnimated);
    // Ten is the number of coins the reward animation moves. An eleventh would be left standing
    // and bring a warning.
    EXPECT_EQ(ui->rewardAnimated->PileOfCoins()->ChildCount(), 10u);
    EXPECT_TRUE(ui->rewardAnimated->TargetPos());
    EXPECT_TRUE(ui->rewardAnimated->CounterText());
    EXPECT_TRUE(ui->counterText);
    EXPECT_TRUE(ui->gameplayeScoreText);
    EXPECT_TRUE(ui->levelScoreText);
    EXPECT_TRUE(ui->progressFillBar);
    EXPECT_TRUE(ui->progressFillText);
    for (const auto* m :
         {&ui->floatingSpeedMessage, &ui->floatingJumpMessage, &ui->floatingDriftMessage}) {
        EXPECT_TRUE(m->floatingImage);
        EXPECT_TRUE(m->floatingText);
    }
    for (const auto* clip : {&ui->buttonSound, &ui->screenSound, &ui->winSound, &ui->failSound})
        EXPECT_TRUE(*clip);
    EXPECT_TRUE(ui->vibrateButtonIcon.Button);
    EXPECT_TRUE(ui->soundButtonIcon.Button);
    // The mission marker writes the offer into the mission screen's first child.
    EXPECT_EQ(ui->missionScreen->GetSceneObject().Child(0).Name(), "Title");
    // The names are the last part of the controls' scene paths, so renaming an object in the
    // canvas fails here. The next test presses Throttle and Left through the same paths.
    for (const char* control : {"Throttle", "Brake", "Left", "Right", "Boost", "Handbrake"})
        EXPECT_NE(Find(std::string("Canvas/Gameplay/Controls/") + control), nullptr) << control;
}

// One long walk in which each step starts from the screen the previous one left open, so the order
// of the presses matters. ASSERT on a press ends the walk at the first button that does not
// respond, before later checks fail for the same cause.
TEST_F(ShippedScenes, FirstLaunchShowsPrivacyAcceptOpensTheMenuAndPlayLeadsIntoTheWorld) {
    Boot();
    EXPECT_TRUE(Shown("Canvas/Privacy"));
    EXPECT_FALSE(Shown("Canvas/Menu"));
    EXPECT_FALSE(Shown("Canvas/Gameplay")) << "the driving screen waits for the world";

    ASSERT_TRUE(Press("Canvas/Privacy/Accept"));
    // The acceptance is in the preferences as soon as the button is pressed; the change of screen
    // is checked one frame later.
    EXPECT_EQ(Prefs::GetInt("Privacy"), Global::GlobalManager::Marker);
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/Menu"));
    EXPECT_FALSE(Shown("Canvas/Privacy"));
    EXPECT_EQ(Errors(), 0) << ErrorLines();

    // Settings and back.
    ASSERT_TRUE(Press("Canvas/Menu/Settings"));
    EXPECT_TRUE(Shown("Canvas/Settings"));
    ASSERT_TRUE(Press("Canvas/Settings/Close"));
    EXPECT_TRUE(Shown("Canvas/Menu"));

    // The documented route into driving.
    for (const char* step :
         {"Canvas/Menu/Play", "Canvas/Mode/Free Ride", "Canvas/Level/Day City"}) {
        // Each press needs the screen that the one before it opened, and the frame after it lets
        // that screen come up.
        ASSERT_TRUE(Press(step)) << step;
        Frames(1);
    }
    // The loading screen must show first; 3.2 s later the world has to be loaded and the driving
    // screen open.
    EXPECT_TRUE(Shown("Canvas/Loading"));
    Seconds(3.2);
    EXPECT_NE(E().Scenes().Find("Day Scene"), nullptr);
    EXPECT_TRUE(Shown("Canvas/Gameplay"));
    EXPECT_EQ(UIManager::Instance->CurrentScreen(), UIManager::Instance->gameplayScreen);
    for (const char* gone :
         {"Canvas/Privacy", "Canvas/Menu", "Canvas/Mode", "Canvas/Level", "Canvas/Loading"})
        EXPECT_FALSE(Shown(gone)) << gone;
    // Each comparison adds 0 or 1, so the sum counts the loaded scenes of that name. Find alone
    // would not notice the world being loaded twice, which gives 2 here.
    int worlds = 0;
    for (size_t i = 0; i < E().Scenes().LoadedCount(); ++i)
        worlds += E().Scenes().LoadedAt(i).Name() == "Day Scene";
    EXPECT_EQ(worlds, 1);

    // A thumb on the pedal and one on the left arrow drive the car; lifting them lets go.
    auto& events = UISystem::Of(E()).Events();
    // Turns a control's rectangle into a screen position at the moment of the call, so press and
    // release both land on the same control.
    auto at = [&](const char* path) {
        return UIEventSystem::ScreenPointOf(*Find(path)->GetComponent<RectTransform>());
    };
    // Pointer ids 1 and 2 stand for two fingers held at the same time, so throttle and steering
    // have to be combined instead of one replacing the other.
    events.PointerDown(1, at("Canvas/Gameplay/Controls/Throttle"));
    events.PointerDown(2, at("Canvas/Gameplay/Controls/Left"));
    // Read while both fingers are still down: the pedal gives a throttle of 1 and the left arrow a
    // steer of -1.
    const DriverInput& held = DriverInputProvider::Of(E()).Combined();
    EXPECT_EQ(held.throttle, 1);
    EXPECT_EQ(held.steer, -1);
    events.PointerUp(1, at("Canvas/Gameplay/Controls/Throttle"));
    events.PointerUp(2, at("Canvas/Gameplay/Controls/Left"));
    // Comparing with a default DriverInput covers the whole input, so a control other than these
    // two left active would fail as well.
    EXPECT_EQ(DriverInputProvider::Of(E()).Combined(), DriverInput{});
}

}  // namespace
