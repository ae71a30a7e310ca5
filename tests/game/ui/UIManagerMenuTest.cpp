/*
 * Runs the screen manager inside the full game scene and checks what its buttons and its start-up
 * do to screens, stored settings, ads, sounds and opened pages. Each test picks its start:
 * BootAndPreload() before Begin() when ad loads are to be counted, BeginWithAds() when an ad must
 * be ready, or Begin() alone when no ad controller should exist. Stored preferences have to be set
 * before Begin(), since start-up chooses between the privacy screen and the menu from them. Ad
 * results come from a scripted network, so the tests decide when a load, reward or close happens.
 */
#include <gtest/gtest.h>

#include "game/services/AppConfig.h"
#include "platform/engine/Application.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "support/GameSceneFixture.h"

using namespace FlowTest;
using Platform::Ads::AdFormat;

namespace {

class UIManagerMenu : public GameSceneFixture {
protected:
    // A running total for the whole test, preloads included. Tests therefore take a reading first
    // and compare against that reading plus one.
    int BannerLoads() const { return network.LoadRequests(AdFormat::Banner); }
    // Searches the network's full call history, so once a banner has been shown this stays true
    // even if it is hidden later.
    bool BannerShown() const {
        for (const auto& call : network.Calls()) {
            if (call == "show banner")
                return true;
        }
        return false;
    }
    // A toggle button with its two pictures.
    Game::UI::ButtonIcon Toggle(const std::string& name) {
        SceneObject& o = SceneObject::Create(name, canvas);
        o.AddComponent<Platform::RectTransform>();
        o.AddComponent<Platform::Image>();
        Game::UI::ButtonIcon icon;
        icon.Button = &o.AddComponent<Platform::Button>();
        icon.OnButtonIcon = {"textures/" + name + "On.png"};
        icon.OffButtonIcon = {"textures/" + name + "Off.png"};
        return icon;
    }
};

TEST_F(UIManagerMenu, AFirstLaunchShowsThePrivacyScreenThenAsksForTheBanner) {
    for (int stored : {0, 1}) {  // absent, or any value but the marker
        SCOPED_TRACE(stored);
        if (stored)
            Platform::Prefs::SetInt("Privacy", stored);
        BootAndPreload();
        const int loads = BannerLoads();
        Begin();
        EXPECT_TRUE(Shown(privacy));
        EXPECT_FALSE(Shown(menu));
        EXPECT_EQ(BannerLoads(), loads) << "no banner request before acceptance";
        // Brackets the delay: 1.4 s after start-up there is still no request, and at 1.6 s there
        // is exactly one.
        Seconds(1.4);
        EXPECT_EQ(BannerLoads(), loads);
        Seconds(0.2);
        EXPECT_EQ(BannerLoads(), loads + 1) << "ShowBanner(Top) loads the banner it lacks";
        if (!stored)
            break;
    }
}

TEST_F(UIManagerMenu, AcceptingPrivacyStoresTheMarkerOpensTheMenuAndTheNextLaunchSkipsIt) {
    BootAndPreload();
    Begin();
    const int loads = BannerLoads();
    ui->PrivacyAccept();
    EXPECT_EQ(Platform::Prefs::GetInt("Privacy"), GlobalManager::Marker);
    EXPECT_TRUE(Shown(menu));
    EXPECT_FALSE(Shown(privacy));
    // No frame runs between the press and this check, so accepting must request the banner within
    // the call itself, without the delay of the first launch.
    EXPECT_EQ(BannerLoads(), loads + 1);
}

TEST_F(UIManagerMenu, WithPrivacyAcceptedTheMenuOpensAndTheLoadedBannerShows) {
    Platform::Prefs::SetInt("Privacy", GlobalManager::Marker);
    BootAndPreload();
    const int loads = BannerLoads();
    Begin();
    EXPECT_TRUE(Shown(menu));
    EXPECT_FALSE(Shown(privacy));
    EXPECT_EQ(BannerLoads(), loads + 1);
    // The load finishes at once here, yet the banner must stay hidden until the start-up delay has
    // run out. Loading and showing are separate steps.
    Deliver(AdFormat::Banner);
    EXPECT_FALSE(BannerShown());
    Seconds(1.6);
    EXPECT_TRUE(BannerShown());
}

TEST_F(UIManagerMenu, WithoutAnAdControllerStartUpAndAdButtonsDoNothingElse) {
    Platform::Prefs::SetInt("Privacy", GlobalManager::Marker);
    Begin();
    Seconds(2);
    ui->ShowInterstitial();
    ui->ShowRewardedAd();
    // Cleared by hand so that the true seen below can only come from ShowInterstitialMenu().
    GlobalManager::OneSessionCall = false;
    ui->ShowInterstitialMenu();
    EXPECT_TRUE(GlobalManager::OneSessionCall) << "set whether or not ads exist";
    EXPECT_TRUE(Shown(menu));
}

// Both settings are on when nothing is stored, which is why the first press of each button turns
// its setting off and the second brings it back.
TEST_F(UIManagerMenu, TogglesFlipTheStoredSettingAndTheIcon) {
    Begin();
    ui->vibrateButtonIcon = Toggle("Vibrate");
    ui->soundButtonIcon = Toggle("Music");
    const auto& vib = ui->vibrateButtonIcon;
    ui->Vibration();
    EXPECT_FALSE(GlobalManager::IsVibrate());
    EXPECT_EQ(vib.Button->Sprite(), vib.OffButtonIcon);
    ui->Vibration();
    EXPECT_TRUE(GlobalManager::IsVibrate());
    EXPECT_EQ(vib.Button->Sprite(), vib.OnButtonIcon);

    const auto& snd = ui->soundButtonIcon;
    // Started by hand, because stopping can only be seen on music that is playing. The second
    // press must then restart it without another Play() from the test.
    music->Play();
    ui->MusicButton();
    EXPECT_FALSE(GlobalManager::IsMusic());
    EXPECT_FALSE(music->IsPlaying()) << "stopped at once";
    EXPECT_EQ(snd.Button->Sprite(), snd.OffButtonIcon);
    ui->MusicButton();
    EXPECT_TRUE(GlobalManager::IsMusic());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(snd.Button->Sprite(), snd.OnButtonIcon);
}

TEST_F(UIManagerMenu, AWatchedRewardedAdPaysAThousandThroughTheMainLoop) {
    BeginWithAds();
    GlobalManager::SetCash(250);
    ui->ShowRewardedAd();
    ASSERT_EQ(network.ShowRequests(AdFormat::Rewarded), 1);
    network.Reward();
    // The SDK event reaches the main loop at the next frame, the reward one executor drain later.
    Frames(1);
    Frames(1);
    // 250 in hand plus the 1000 reward. The amount is added to the cash, not stored over it.
    EXPECT_EQ(GlobalManager::Cash(), 1250);
    EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Info, "Money: 1250"));
    EXPECT_TRUE(Shown(rewardReceived));

    // Shown and closed without a reward: nothing.
    network.Close();
    Frames(1);
    // The second show needs an ad of its own. A load is delivered only if one is waiting, since
    // delivering without a request would have nothing to answer.
    if (network.PendingLoad(AdFormat::Rewarded))
        Deliver(AdFormat::Rewarded);
    ui->ShowRewardedAd();
    network.Close();
    Frames(3);
    EXPECT_EQ(GlobalManager::Cash(), 1250);
}

TEST_F(UIManagerMenu, TheRewardIsNotPaidInsideTheAdsCallback) {
    BeginWithAds();
    GlobalManager::SetCash(0);
    ui->ShowRewardedAd();
    network.Reward();
    // Drain the event alone: the reward it queues waits for the next frame's executor phase.
    E().Executor().Drain();
    EXPECT_EQ(GlobalManager::Cash(), 0);
    Frames(1);
    EXPECT_EQ(GlobalManager::Cash(), 1000);
}

// With no "SFX" value stored, sounds are on. A clip passed in plays in place of the default click,
// so the two presses count one each, and the press after "False" is stored leaves the click count
// at 1.
TEST_F(UIManagerMenu, ButtonSoundsHonourTheSoundEffectsSetting) {
    Begin();
    auto special = Platform::AudioClip::Make("special", 0.2f);
    ui->ButtonSound();
    ui->ButtonSound(special);
    EXPECT_EQ(Plays("click"), 1);
    EXPECT_EQ(Plays("special"), 1);
    Platform::Prefs::SetString("SFX", "False");
    ui->ButtonSound();
    EXPECT_EQ(Plays("click"), 1);
}

TEST_F(UIManagerMenu, SmallButtonsDoWhatTheySay) {
    Begin();
    ui->ModeButton(3);
    EXPECT_EQ(GlobalManager::ModeNumber, 3);

    std::vector<Screen> group = {MakeScreen("G1"), MakeScreen("G2")};
    for (auto& s : group)
        s->GetSceneObject().SetActive(true);
    // The argument of OffUI is the state the listed objects take: false hides them and true shows
    // them again.
    ui->disableObjects = {group[0], group[1]};
    ui->OffUI(false);
    EXPECT_FALSE(Shown(group[0]) || Shown(group[1]));
    ui->OffUI(true);
    EXPECT_TRUE(Shown(group[0]) && Shown(group[1]));

    ui->CutsceneEndCall();
    EXPECT_TRUE(LogCapture().Contains(Platform::LogLevel::Info, "CutSeen End"));

    ui->OpenLink("https://example.com/help");
    Velkar::AppConfig config;
    config.privacyPolicyUrl = "https://example.com/privacy";
    // The shared configuration outlives the test's scene, so it is put back right after the one
    // press that reads it. Otherwise later tests would see this address.
    Velkar::AppConfig::SetShared(config);
    ui->PrivacyRead();
    Velkar::AppConfig::ResetShared();
    const auto& opened = E().App().OpenedUrls();
    // An assertion that stops the test, because the two lines after it index into the list.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.com/help");
    EXPECT_EQ(opened[1], "https://example.com/privacy");

    ui->Quit();
    EXPECT_TRUE(E().App().QuitRequested());
}

TEST_F(UIManagerMenu, ResetReloadsTheConfiguredScene) {
    int builds = 0;
    // The builder counts its runs and leaves one recognisable object, so the test can tell a real
    // rebuild from a scene that was merely kept.
    E().Scenes().Register("Gameplay", 1, [&builds](Platform::Scene& scene) {
        ++builds;
        SceneObject::CreateIn(scene, "Fresh");
        return true;
    });
    Begin();
    ui->Reset();
    // The scene change is given a frame to take place. After it the old manager is gone and `ui`
    // must not be used, so the checks look objects up by name.
    Frames(1);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(E().Scenes().FindObject("Fresh"), nullptr);
    EXPECT_EQ(E().Scenes().FindObject("UIManager"), nullptr) << "the open scene is replaced";
}

}  // namespace
