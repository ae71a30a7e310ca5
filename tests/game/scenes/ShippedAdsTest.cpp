// The shipped boot scene's ad controller on the hand-driven network, online: the full-screen
// ads as the game's own callers and the scene's controls meet them.
#include <gtest/gtest.h>

#include "game/ads/AdsController.h"
#include "game/ads/AdsResult.h"
#include "game/flow/SceneLoader.h"
#include "platform/ads/SimulatedNetworkSetup.h"
#include "platform/ui/Canvas.h"
#include "tests/game/scenes/ShippedScenesFixture.h"

using namespace Platform;
using Platform::Ads::AdFormat;
using ShippedScenesTest::ShippedScenes;
using Velkar::Ads::AdsController;
using Velkar::Ads::BannerPosition;

namespace {

class ShippedAds : public ShippedScenes {};

// The consent module never answers: ten seconds on, the boot screen goes on to the gameplay
// scene and its privacy screen as it does offline, with nothing initialized; the answer, when it
// comes at last, starts the SDK and the preloading as usual.
TEST_F(ShippedAds, AConsentStepThatNeverAnswersLetsTheBootGoOnAndAdsStartWhenItAnswers) {
    E().App().OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_NE(E().Scenes().LoadSceneNow("Boot"), nullptr);
    auto* loader = Find("Canvas")->GetComponent<Loadings::SceneLoader>();
    ASSERT_NE(loader, nullptr);
    Seconds(9.8);
    EXPECT_FALSE(loader->Enabled()) << "the consent step may take its ten seconds";
    Seconds(0.4);
    EXPECT_TRUE(loader->Enabled());
    EXPECT_EQ(LogCapture().Count(LogLevel::Warning, "Consent step has not answered after 10 s"), 1);
    Seconds(3.5);
    EXPECT_NE(E().Scenes().Find("Gameplay"), nullptr);
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/Privacy"));
    EXPECT_FALSE(network->InitializeRequested());

    network->CompleteConsentUpdate(Ads::ConsentStatus::NotRequired,
                                   Ads::PrivacyOptionsRequirementStatus::NotRequired);
    Frames(1);
    EXPECT_EQ(LogCapture().Count(LogLevel::Info, "Consent Not Required"), 1);
    ASSERT_TRUE(network->InitializeRequested());
    network->CompleteInitialize();
    Seconds(3.2);
    EXPECT_EQ(network->LoadRequests(AdFormat::Interstitial), 1) << "the preload's interstitial";
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

// A rewarded interstitial is watched and closed; its reload ends with neither an ad nor an
// error. Every later request is still answered: it fails at once and loads again, and the ad
// that then arrives is shown and pays.
TEST_F(ShippedAds, ARewardedInterstitialReloadWithNoAdAndNoErrorLeavesLaterRequestsAnswered) {
    BootOnline();
    AdsController& ads = *AdsController::Instance;
    ads.RequestAndLoadRewardedInterstitialAd();
    ASSERT_TRUE(network->CompleteLoad(AdFormat::RewardedInterstitial));
    Frames(1);
    std::vector<AdsResult> results;
    auto record = [&](AdsResult r) { results.push_back(r); };
    ads.ShowRewardedInterstitialAd(record);
    ASSERT_TRUE(network->Reward(10));
    ASSERT_TRUE(network->Close());
    Frames(1);
    ASSERT_EQ(results, std::vector<AdsResult>{AdsResult::Finished});
    ASSERT_TRUE(network->CompleteLoadWithoutAd(AdFormat::RewardedInterstitial));
    Frames(1);

    ads.ShowRewardedInterstitialAd(record);
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Finished, AdsResult::Failed}));
    EXPECT_EQ(network->LoadRequests(AdFormat::RewardedInterstitial), 3);
    ASSERT_TRUE(network->CompleteLoad(AdFormat::RewardedInterstitial));
    Frames(1);
    ads.ShowRewardedInterstitialAd(record);
    ASSERT_TRUE(network->Reward(10));
    Frames(1);
    EXPECT_EQ(results, (std::vector<AdsResult>{AdsResult::Finished, AdsResult::Failed,
                                               AdsResult::Finished}));
    EXPECT_EQ(network->ShowRequests(AdFormat::RewardedInterstitial), 2);
    EXPECT_EQ(Errors(), 0) << ErrorLines();
}

// On the simulated network, which draws its banner in points of the screen's height: in a
// window of any shape the shown banner's backdrop lies round it, reaching past each of its
// edges and not much further.
TEST_F(ShippedAds, TheBannerBackdropFramesTheBannerInAWindowOfAnyShape) {
    Ads::SimulatedNetworkSetup setup;
    setup.overrides = {
        {"--ads-fill", "1"}, {"--ads-latency", "0.2"}, {"--consent-region", "other"}};
    setup.consentChoice = "unset";
    Ads::SimulatedAdNetwork& sim = Ads::InstallSimulatedAdNetwork(E(), setup);
    E().App().OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_NE(E().Scenes().LoadSceneNow("Boot"), nullptr);
    Seconds(3);  // the consent step, the SDK and the preload's banner, loaded
    AdsController::Instance->ShowBanner(BannerPosition::Top);
    Frames(1);
    SceneObject* frame = Find("Ads Controller/Banner Backdrop/Frame");
    ASSERT_TRUE(frame && frame->ActiveInHierarchy());
    const auto* rect = frame->GetComponent<RectTransform>();
    const Canvas* canvas = frame->GetComponentInParent<Canvas>();
    for (const Vector2 window :
         {Vector2(1280, 720), Vector2(1024, 768), Vector2(2560, 1080), Vector2(1080, 1920)}) {
        UISystem::Of(E()).SetScreenSize(window);
        sim.SetScreenSize(int(window.x), int(window.y));
        const Ads::AdScreen screen = sim.Screen();
        ASSERT_EQ(screen.banners.size(), 1u);
        const Ads::AdRect banner = screen.banners[0].rect;  // from the top left, y down
        const Vector3 at = rect->GetTransform().Position();
        const Vector2 centre = canvas->WorldToScreen({at.x, at.y});  // from the bottom left
        const Vector2 half = rect->Size() * canvas->ScaleFactor() * 0.5f;
        const float left = centre.x - half.x, right = centre.x + half.x;
        const float top = window.y - (centre.y + half.y), bottom = window.y - (centre.y - half.y);
        SCOPED_TRACE(testing::Message()
                     << window.x << " x " << window.y << ": backdrop " << left << ".." << right
                     << " x " << top << ".." << bottom << ", banner " << banner.x << ".."
                     << banner.x + banner.width << " x " << banner.y << ".."
                     << banner.y + banner.height);
        EXPECT_LE(left, banner.x);
        EXPECT_GE(right, banner.x + banner.width);
        EXPECT_LE(top, banner.y);
        EXPECT_GE(bottom, banner.y + banner.height);
        EXPECT_LT(right - left, banner.width * 1.2f);
        EXPECT_LT(bottom - top, banner.height * 1.3f);
    }
}

}  // namespace
