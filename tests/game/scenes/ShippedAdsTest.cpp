// The shipped boot scene's ad controller on the hand-driven network, online: the full-screen
// ads as the game's own callers and the scene's controls meet them.
#include <gtest/gtest.h>

#include "game/ads/AdsController.h"
#include "game/ads/AdsResult.h"
#include "game/flow/SceneLoader.h"
#include "tests/game/scenes/ShippedScenesFixture.h"

using namespace Platform;
using Platform::Ads::AdFormat;
using ShippedScenesTest::ShippedScenes;
using Velkar::Ads::AdsController;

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

}  // namespace
