/*
 * Takes the ad controller through startup against a network whose answers are given by hand:
 * reachability, consent, SDK initialization, then the timed preloads. A test creates the
 * controller, steps a frame so that it sends its request, completes that request and steps again
 * so that the reply takes effect. The stored "Privacy" value and the loader's enabled state show
 * how the consent step ended, and the load request counts show what was preloaded. Further tests
 * cover a second controller, the choice of ad unit identifiers and the status lines still queued
 * at destruction.
 */
#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;
using Platform::LogLevel;
using Platform::Prefs;

namespace {

using StartupTest = AdsFixture;

TEST_F(StartupTest, OfflineFirstLaunchSkipsConsentAndPreloadsNothing) {
    // This comes before the controller is created, since its first frame already decides whether
    // to ask for consent.
    GoOffline();
    CreateController();
    Frames(1);
    EXPECT_EQ(network.ConsentUpdateRequests(), 0);
    EXPECT_TRUE(Logged("Privacy Required"));
    EXPECT_TRUE(loader->Enabled());
    ASSERT_TRUE(network.InitializeRequested());
    // Initialization is answered even though the device is offline, so the missing preloads are
    // the controller's decision and not the result of a reply that never came.
    network.CompleteInitialize();
    // Six seconds outlast the latest preload step, which is due 4.5 s after initialization.
    Seconds(6);
    EXPECT_TRUE(loader->started);
    EXPECT_FALSE(Logged("Initialization complete."));
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        EXPECT_EQ(network.LoadRequests(f), 0);
    }
}

TEST_F(StartupTest, ConsentFormIsShownWhenPrivacyOptionsAreRequired) {
    CreateController();
    Frames(1);
    ASSERT_EQ(network.ConsentUpdateRequests(), 1);
    EXPECT_FALSE(network.LastConsentParameters().tagForUnderAgeOfConsent);
    EXPECT_FALSE(network.LastConsentParameters().debugSettings);
    EXPECT_TRUE(E().GetService<Platform::Ads::AdNetwork>()->RaisesAdEventsOnMainThread());
    // Both values say "required" here; PrivacyOptionsDecideNotTheConsentRequirement shows that the
    // second one decides.
    network.CompleteConsentUpdate(ConsentStatus::Required,
                                  PrivacyOptionsRequirementStatus::Required);
    Frames(1);
    EXPECT_TRUE(Logged("Obtaining Consent"));
    ASSERT_TRUE(network.ConsentFormRequested());
    EXPECT_FALSE(loader->Enabled()) << "the loader waits for the consent step";
    EXPECT_FALSE(network.InitializeRequested());

    // Dismissing without an error counts as success: the marker is stored, the loader is released
    // and the SDK starts. Until then both are held back.
    network.DismissConsentForm();
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("Privacy"), 6676);
    EXPECT_TRUE(Logged("Privacy: 6676"));
    // This line is logged when startup passes the consent step with no marker stored, so it must
    // be missing here.
    EXPECT_FALSE(Logged("Privacy Required"));
    EXPECT_TRUE(loader->Enabled());
    EXPECT_TRUE(network.InitializeRequested());
}

TEST_F(StartupTest, FailedConsentFormWritesNoMarkerButStartsTheSdk) {
    CreateController();
    Frames(1);
    network.CompleteConsentUpdate(ConsentStatus::Required,
                                  PrivacyOptionsRequirementStatus::Required);
    Frames(1);
    // An error in place of a plain dismissal must leave the marker unwritten, yet it may not block
    // the game: the loader and the SDK still start.
    network.DismissConsentForm(Platform::Ads::FormError{3, "form unavailable"});
    Frames(1);
    EXPECT_FALSE(Prefs::HasKey("Privacy"));
    EXPECT_TRUE(Logged("Privacy Required"));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "form unavailable"));
    EXPECT_TRUE(loader->Enabled());
    EXPECT_TRUE(network.InitializeRequested());
}

// Consent obtained earlier, or required without privacy options: no form.
void ExpectNoForm(AdsFixture& f, Platform::Ads::TestAdNetwork& net, ConsentStatus consent,
                  PrivacyOptionsRequirementStatus privacy) {
    // The controller must already have asked for the consent update, so callers step one frame
    // before coming here.
    net.CompleteConsentUpdate(consent, privacy);
    f.E().StepFrames(1);
    EXPECT_TRUE(f.E().GetLogger().Contains(LogLevel::Info, "Consent Not Required"));
    EXPECT_FALSE(net.ConsentFormRequested());
    EXPECT_TRUE(net.InitializeRequested());
}

TEST_F(StartupTest, ConsentAlreadyObtainedGoesStraightToInitialization) {
    // The marker is stored before the controller exists, as an earlier launch would have left it,
    // and that keeps "Privacy Required" out of the log.
    Prefs::SetInt("Privacy", 6676);
    CreateController();
    Frames(1);
    ExpectNoForm(*this, network, ConsentStatus::Obtained,
                 PrivacyOptionsRequirementStatus::Required);
    EXPECT_FALSE(Logged("Privacy Required"));
}

TEST_F(StartupTest, PrivacyOptionsDecideNotTheConsentRequirement) {
    CreateController();
    Frames(1);
    ExpectNoForm(*this, network, ConsentStatus::Required,
                 PrivacyOptionsRequirementStatus::NotRequired);
    EXPECT_TRUE(Logged("Privacy Required"));
}

TEST_F(StartupTest, ConsentUpdateErrorIsLoggedAndStartupGoesOn) {
    CreateController();
    Frames(1);
    // The failed update takes a path of its own: the error is logged, "Consent Not Required" is
    // not, and initialization still follows.
    network.CompleteConsentUpdate(ConsentStatus::Unknown, PrivacyOptionsRequirementStatus::Unknown,
                                  Platform::Ads::FormError{2, "no consent server"});
    Frames(1);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no consent server"));
    EXPECT_FALSE(Logged("Consent Not Required"));
    EXPECT_TRUE(network.InitializeRequested());
}

// Game time of the first frame at which `count()` exceeds `before`.
template <class F>
double TimeOfNext(AdsFixture& f, F count, int before, double limit) {
    // The count is tested before each step, so one that is already past `before` returns the
    // current time at once. Running out of `limit` gives -1, which fails the callers' time checks.
    for (double t = 0; t < limit; t += Platform::Engine::kHeadlessFrame) {
        if (count() > before)
            return Platform::Time::GameTime();
        f.E().StepFrames(1);
    }
    return -1;
}

TEST_F(StartupTest, PreloadsBannerInterstitialAndRewardedAtOneAndAHalfSecondSteps) {
    CreateController();
    Frames(1);
    network.CompleteConsentUpdate(ConsentStatus::NotRequired,
                                  PrivacyOptionsRequirementStatus::NotRequired);
    Frames(1);
    network.CompleteInitialize();
    Frames(1);  // the callback arrives and hands its work to the executor
    Frames(1);  // the executor runs it: the routine starts
    // The waits are measured from the frame in which the routine starts; its first log line only
    // shows one frame later.
    const double t0 = Platform::Time::GameTime();
    EXPECT_FALSE(Logged("Initialization complete."));
    Frames(1);
    EXPECT_TRUE(Logged("Initialization complete."));
    // The format is captured by value because the returned lambda outlives the parameter `f`.
    auto loads = [&](AdFormat f) { return [this, f] { return network.LoadRequests(f); }; };
    // Each search goes on from the frame where the last one stopped. If the interstitial went out
    // together with the banner, its search would return about 1.5 s instead of 3.0 s and fail.
    const double banner = TimeOfNext(*this, loads(AdFormat::Banner), 0, 5);
    const double inter = TimeOfNext(*this, loads(AdFormat::Interstitial), 0, 5);
    const double rewarded = TimeOfNext(*this, loads(AdFormat::Rewarded), 0, 5);
    constexpr double kFrame = Platform::Engine::kHeadlessFrame;
    // A wait ends on a whole frame, so it can be off by up to one frame; the 1e-9 absorbs rounding
    // in the summed time.
    EXPECT_NEAR(banner - t0, 1.5, kFrame + 1e-9);
    EXPECT_NEAR(inter - t0, 3.0, kFrame + 1e-9);
    EXPECT_NEAR(rewarded - t0, 4.5, kFrame + 1e-9);
    EXPECT_EQ(Platform::Ads::AdNetwork::Current()->Info(*controller->bannerView->Slot()).position,
              Platform::Ads::AdPosition::Top);
    EXPECT_EQ(network.LoadRequests(AdFormat::AppOpen), 0);
    EXPECT_EQ(network.LoadRequests(AdFormat::RewardedInterstitial), 0);
}

TEST_F(StartupTest, WithAdsRemovedOnlyTheRewardedAdIsPreloaded) {
    // The removal is set before startup, because the preload routine depends on it. The banner and
    // interstitial steps drop out with their waits, so the rewarded ad moves from 4.5 s to 1.5 s.
    SetAdsRemoved(true);
    Boot();
    Seconds(1.4);
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 0);
    // This brings the time to 1.6 s, so the two checks bracket the 1.5 s step.
    Seconds(0.2);
    EXPECT_EQ(network.LoadRequests(AdFormat::Rewarded), 1);
    Seconds(5);
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 0);
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 0);
}

TEST_F(StartupTest, InitializationWithoutStatusPreloadsNothing) {
    CreateController();
    Frames(1);
    network.CompleteConsentUpdate(ConsentStatus::NotRequired,
                                  PrivacyOptionsRequirementStatus::NotRequired);
    Frames(1);
    // The callback does arrive, but carries no status, and the controller must not take that for a
    // finished initialization.
    network.CompleteInitialize(std::nullopt);
    Seconds(6);
    EXPECT_FALSE(Logged("Initialization complete."));
    EXPECT_EQ(network.LoadRequests(AdFormat::Banner), 0);
}

TEST_F(StartupTest, SecondControllerIsNotRegistered) {
    auto& first = CreateController();
    // No frame is stepped in this test, so registration and the move to the persistent scene have
    // to happen while the component is being added. The second controller is moved as well, but
    // `Instance` keeps the first.
    auto& second = Platform::SceneObject::Create("Another").AddComponent<AdsController>();
    EXPECT_EQ(AdsController::Instance.Get(), &first);
    EXPECT_NE(AdsController::Instance.Get(), &second);
    EXPECT_EQ(first.GetSceneObject().GetScene()->Name(), "DontDestroyOnLoad");
    EXPECT_EQ(second.GetSceneObject().GetScene()->Name(), "DontDestroyOnLoad");
}

TEST_F(StartupTest, IdentifiersComeFromTheProductionSetOrTheTestUnits) {
    const auto& config = Velkar::Ads::AdsConfig::Shared();
    auto& c = CreateController();
    // The change still counts because the identifiers are read in the first frame, not when the
    // component is added.
    c.adsIDs.androidIDs.InterstitialId = "";  // an empty identifier switches its format off
    Frames(1);
    EXPECT_EQ(c.smallBannerAdUnitId, config.Android("smallBannerId").value());
    EXPECT_EQ(c.reactBannerAdUnitId, config.Android("ReactBannerId").value());
    EXPECT_EQ(c.interstitialAdUnitId, "");
    EXPECT_EQ(c.interstitialNonVideoAdUnitId, config.Android("InterstitialNonVideoId").value());
    EXPECT_EQ(c.rewardedInterstitialAdUnitId, config.Android("RewardedInterstitialId").value());
    EXPECT_EQ(c.rewardedAdUnitId, config.Android("RewardedId").value());
    EXPECT_EQ(c.appOpenAdUnitId, config.Android("appOpenId").value());
    // With an empty identifier the show call must make no request and also write no request line.
    c.ShowInterstitialAd();
    Frames(1);
    EXPECT_EQ(network.LoadRequests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(Logged("Requesting Interstitial ad."));

    auto& t = Platform::SceneObject::Create("Test").AddComponent<AdsController>();
    // The test switch overrides the controller's own identifiers, both the cleared ones and the
    // one set to "ignored". The two banner kinds share one test unit, and so do the two
    // interstitial kinds.
    t.adsIDs.isTestAd = true;
    t.adsIDs.androidIDs = {};
    t.adsIDs.androidIDs.smallBannerId = "ignored";
    Frames(1);
    EXPECT_EQ(t.smallBannerAdUnitId, config.Test("banner"));
    EXPECT_EQ(t.reactBannerAdUnitId, config.Test("banner"));
    EXPECT_EQ(t.interstitialAdUnitId, config.Test("interstitial"));
    EXPECT_EQ(t.interstitialNonVideoAdUnitId, config.Test("interstitial"));
    EXPECT_EQ(t.rewardedInterstitialAdUnitId, config.Test("rewardedInterstitial"));
    EXPECT_EQ(t.rewardedAdUnitId, config.Test("rewarded"));
    EXPECT_EQ(t.appOpenAdUnitId, config.Test("appOpen"));
    // If the test units were empty, the comparisons above could pass without proving anything.
    EXPECT_FALSE(config.Test("banner").empty());
}

}  // namespace

// Status lines come out one a frame, in order; those still queued when the controller goes are
// written then, not lost.
TEST_F(StartupTest, StatusLinesStillQueuedAreWrittenWhenTheControllerGoes) {
    auto& c = CreateController();
    Frames(1);
    // Counts are taken first so that lines already written during startup do not disturb the sums
    // below.
    const int notReady = Lines("Interstitial ad is not ready yet.");
    const int requests = Lines("Requesting Interstitial ad.");
    c.ShowInterstitialAd();  // two lines each: not ready, then the request for one
    c.ShowInterstitialAd();
    // No frame runs between the shows and this call, so the lines they queued can only come out
    // through the destruction itself.
    Platform::DestroyImmediate(c.GetSceneObject());
    EXPECT_EQ(Lines("Interstitial ad is not ready yet."), notReady + 2);
    EXPECT_EQ(Lines("Requesting Interstitial ad."), requests + 2);
    const auto lines = LogCapture().Captured();
    // Without this guard, `size() - 4` would wrap around on a short log and index far out of
    // range.
    ASSERT_GE(lines.size(), 4u);
    // Two shows of two lines make four, so the first pair sits at size - 4 and size - 3. This also
    // checks that the order is kept and that nothing is logged after them.
    EXPECT_EQ(lines[lines.size() - 4].message, "Interstitial ad is not ready yet.");
    EXPECT_EQ(lines[lines.size() - 3].message, "Requesting Interstitial ad.");
}
