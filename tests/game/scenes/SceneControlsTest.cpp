// Controls an author adds to the shipped scenes reach the operations the game offers them: the
// banners at a position the control names, the rewarded interstitial (a control has no callback
// to give), and a click that plays a clip of the control's own.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ads/AdSlot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/scene/SceneFile.h"
#include "tests/game/scenes/ShippedScenesFixture.h"

using namespace Platform;
using Platform::Ads::AdFormat;
using Platform::Ads::AdPosition;
using ShippedScenesTest::ShippedScenes;
using J = nlohmann::json;

namespace {

// Parsed afresh on each call, so a test edits its own copy in memory and the shipped file stays as
// it is. A file that cannot be read makes the parse throw, which fails the test.
J ShippedScene(const std::string& file) {
    return J::parse(std::ifstream(std::string(SD_CONTENT_DIR "/scenes/") + file));
}

// A button on the scene's canvas, at `x` across the middle, that calls `bindings`.
void AddButton(J& scene, const std::string& name, float x, J bindings) {
    // Iterates by reference so the new child lands in the caller's scene. Without a root named
    // Canvas nothing is added, and the later Click returns false.
    for (J& root : scene["objects"]) {
        if (root["name"] != "Canvas")
            continue;
        // The JSON library turns a braced list of pairs that start with a string into an object,
        // and other lists, such as {x, 0}, into arrays. Buttons are 300 wide, so the tests'
        // spacing of 500 or 600 keeps them apart.
        root["children"].push_back(
            {{"name", name},
             {"components",
              {{{"type", "RectTransform"},
                {"fields", {{"anchoredPosition", {x, 0}}, {"sizeDelta", {300, 120}}}}},
               {{"type", "Image"}},
               {{"type", "Button"}, {"fields", {{"onClick", bindings}}}}}}});
    }
}

J Bind(const std::string& target, const std::string& component, const std::string& method,
       J argument = nullptr) {
    J b = {{"target", target}, {"component", component}, {"method", method}};
    // The key is left out altogether when there is no argument; the default clip button depends on
    // such a binding.
    if (!argument.is_null())
        b["argument"] = argument;
    // Spelled as an array because onClick holds a list of bindings, even for one.
    return J::array({b});
}

TEST_F(ShippedScenes, ControlsReachTheBannersAtTheirPositionAndTheRewardedInterstitial) {
    // The fixture starts offline, where the ad start-up skips the consent step; this must change
    // before the scene loads.
    E().App().OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    J boot = ShippedScene("Boot.json");
    const std::string ads = "Ads Controller";
    AddButton(boot, "Banner Bottom", -500,
              Bind(ads, "AdsController", "ShowBanner", {{"enum", "Bottom"}}));
    AddButton(boot, "Second Banner", 0,
              Bind(ads, "AdsController", "RequestReactBannerAd", {{"enum", "TopRight"}}));
    AddButton(boot, "Rewarded Interstitial", 500,
              Bind(ads, "AdsController", "ShowRewardedInterstitialAd"));
    Scene& scene = E().Scenes().CreateScene("Boot");
    // Loaded from text because the added buttons exist only in memory.
    auto error = SceneFile::LoadText("scenes/Boot.json", boot.dump(), scene);
    ASSERT_FALSE(error) << error->ToString();
    Frames(1);
    // The consent answer comes first, since the SDK's start is only requested after it; the frame
    // between lets the controller react.
    network->CompleteConsentUpdate(Ads::ConsentStatus::NotRequired,
                                   Ads::PrivacyOptionsRequirementStatus::NotRequired);
    Frames(1);
    network->CompleteInitialize();
    Frames(2);  // before the preload's first banner, 1.5 s on

    // Click hands the pointer events straight to the UI, so the request can be checked without
    // stepping a frame.
    ASSERT_TRUE(Click("Canvas/Banner Bottom"));
    auto banner = network->PendingLoad(AdFormat::Banner);
    ASSERT_TRUE(banner) << "the first show asks for the main banner";
    EXPECT_EQ(banner->position, AdPosition::Bottom);
    ASSERT_TRUE(Click("Canvas/Second Banner"));
    auto second = network->PendingLoad(AdFormat::Banner);
    // The comparison tells a new request from the main banner's, which has not been completed.
    ASSERT_TRUE(second && second != banner);
    EXPECT_EQ(second->position, AdPosition::TopRight);

    // Nothing held: the first click loads one; once it is there the next click shows it.
    ASSERT_TRUE(Click("Canvas/Rewarded Interstitial"));
    EXPECT_EQ(network->LoadRequests(AdFormat::RewardedInterstitial), 1);
    ASSERT_TRUE(network->CompleteLoad(AdFormat::RewardedInterstitial));
    Frames(1);
    ASSERT_TRUE(Click("Canvas/Rewarded Interstitial"));
    EXPECT_EQ(network->ShowRequests(AdFormat::RewardedInterstitial), 1);
    ASSERT_TRUE(network->Reward(10));
    Frames(3);
    // With no callback on the control, this log line is the evidence that the reward of 10 reached
    // the game.
    EXPECT_EQ(LogCapture().Count(LogLevel::Info, "Rewarded interstitial granded a reward: 10"), 1);
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

TEST_F(ShippedScenes, AButtonPlaysItsOwnClickClipAndOneWithoutAClipTheDefault) {
    J gameplay = ShippedScene("Gameplay.json");
    // Both buttons call the same method and differ only in the asset argument.
    AddButton(gameplay, "Own Clip", -300,
              Bind("Canvas", "UIManager", "ButtonSound", {{"asset", "audio/Next.wav"}}));
    AddButton(gameplay, "Default Clip", 300, Bind("Canvas", "UIManager", "ButtonSound"));
    Scene& scene = E().Scenes().CreateScene("Gameplay");
    auto error = SceneFile::LoadText("scenes/Gameplay.json", gameplay.dump(), scene);
    ASSERT_FALSE(error) << error->ToString();
    Frames(2);
    RecordingAudioBackend& audio = *AudioSystem::Of(E()).Recording();
    // Taken as a baseline, so any default clicks played during start-up do not affect the checks
    // below.
    const int clicks = audio.PlayCount("Button");
    ASSERT_TRUE(Click("Canvas/Own Clip"));
    EXPECT_EQ(audio.PlayCount("Next"), 1);
    // Unchanged, so the control's clip plays instead of the default and not on top of it.
    EXPECT_EQ(audio.PlayCount("Button"), clicks);
    ASSERT_TRUE(Click("Canvas/Default Clip"));
    EXPECT_EQ(audio.PlayCount("Button"), clicks + 1);
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

}  // namespace
