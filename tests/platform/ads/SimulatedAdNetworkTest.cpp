/*
 * Runs the public ad calls for interstitials, rewarded ads, banners, consent and the inspector
 * against a simulated network on an engine the tests step by hand. A typical test installs a
 * network, switches event delivery to the main thread, makes a request, and steps past the one
 * second latency before it looks at callbacks, the drawn ad layer or the log. Callbacks write to
 * locals captured by reference, so the stepping has to bring them in before the test body ends.
 * Two tests leave out part of this setup on purpose, to check worker thread delivery and the
 * answers given with no network installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Ads;

namespace {

// Records OnApplicationPause calls.
class PauseProbe : public Component {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    // In call order: true for a pause, false for a resume, so one full ad gives {true, false}.
    std::vector<bool> calls;
};

class SimulatedNetworkTest : public TestSupport::EngineFixture {
protected:
    // Puts a lockstep network on the fixture's engine. A test may call it again to replace the
    // network, as the load cases and the second consent run do; the main thread switch is then set
    // again after it, and the new reference is the one to use.
    SimulatedAdNetwork& Install(SimulatedNetworkConfig config = {},
                                std::unique_ptr<ConsentStore> store = nullptr) {
        SimulatedAdNetwork::Options options;
        options.config = std::move(config);
        options.lockstep = true;
        options.consentStore = std::move(store);
        return SimulatedAdNetwork::Install(E(), std::move(options));
    }
    // Every request fills and none errs, after one second. The waits in the tests are built on
    // that second: 0.9 s is still too early and 1.2 s is past it, so a change of latency here
    // means changing those too.
    static SimulatedNetworkConfig Reliable() {
        SimulatedNetworkConfig c;
        c.fillRate = 1;
        c.errorRate = 0;
        c.latencySeconds = 1;
        return c;
    }
    // Loads an interstitial and returns it once loaded (or null on failure).
    std::shared_ptr<InterstitialAd> LoadInterstitial(std::optional<LoadAdError>* error = nullptr) {
        // The callback writes to this local and to the caller's error, so the network's latency
        // has to stay under the 1.2 s stepped below. Callers switch events to the main thread
        // first, which makes the callback run inside that stepping.
        std::shared_ptr<InterstitialAd> result;
        InterstitialAd::Load("unit", {},
                             [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> e) {
                                 result = std::move(ad);
                                 if (error)
                                     *error = e;
                             });
        Seconds(1.2);
        return result;
    }
};

TEST_F(SimulatedNetworkTest, LoadCompletesAfterLatencyOnMainLoopWhenSwitchedOn) {
    Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    std::thread::id where;
    double when = -1;
    bool loaded = false;
    InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, auto error) {
        where = std::this_thread::get_id();
        when = Time::UnscaledTime();
        loaded = ad && !error && ad->CanShowAd();
    });
    Seconds(0.9);
    EXPECT_EQ(when, -1);
    Seconds(0.3);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_GE(when, 1.0);
}

TEST_F(SimulatedNetworkTest, WithoutSwitchEventsArriveOnTheWorkerThread) {
    Install(Reliable());
    // A default id belongs to no thread, so the first check below proves the callback ran at all,
    // and the second that it ran elsewhere. In the same way hadEngine starts true, so that only
    // the callback can turn it false.
    std::thread::id where;
    bool hadEngine = true;
    InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd>, auto) {
        where = std::this_thread::get_id();
        hadEngine = Engine::Current() != nullptr;
    });
    Seconds(1.2);
    EXPECT_NE(where, std::thread::id());
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_FALSE(hadEngine);
}

// One failing load: the rates and reachability to set up, the unit to ask for, and the error code
// that must come back.
struct LoadCase {
    const char* name;
    double fill, error;
    bool offline;
    std::string unit;
    AdErrorCode code;
};

TEST_F(SimulatedNetworkTest, LoadFailuresCarryTheirCause) {
    // Each row breaks one thing. "internal" keeps the fill rate at 1, so the error rate must win
    // over a sure fill. "wrong format" names a unit that is listed, but as a banner, while the
    // test asks for an interstitial.
    const LoadCase cases[] = {
        {"no fill", 0, 0, false, "sim-inter", AdErrorCode::NoFill},
        {"internal", 1, 1, false, "sim-inter", AdErrorCode::Internal},
        {"offline", 1, 0, true, "sim-inter", AdErrorCode::Network},
        {"unknown unit", 1, 0, false, "nope", AdErrorCode::InvalidRequest},
        {"wrong format", 1, 0, false, "sim-banner", AdErrorCode::InvalidRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedNetworkConfig config = Reliable();
        config.fillRate = c.fill;
        config.errorRate = c.error;
        // With units listed, a name outside the list or of another format is refused.
        config.units = {{"sim-inter", AdFormat::Interstitial}, {"sim-banner", AdFormat::Banner}};
        Install(config);
        MobileAds::RaiseAdEventsOnMainThread(true);
        if (c.offline)
            E().App().OverrideReachability(NetworkReachability::NotReachable);
        std::optional<LoadAdError> error;
        bool called = false;
        InterstitialAd::Load(c.unit, {}, [&](std::shared_ptr<InterstitialAd> ad, auto e) {
            called = true;
            EXPECT_FALSE(ad);
            error = e;
        });
        Seconds(1.2);
        ASSERT_TRUE(called);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->GetMessage().find(c.unit), std::string::npos)
            << "unit ids never appear in messages";
        // The cases share one engine, so without this the two rows after "offline" would run
        // offline as well.
        E().App().ClearReachabilityOverride();
    }
}

// Each run builds its own engine and network, so nothing but the seed carries over from one run to
// the next. The letters are appended as answers come in, so the comparison covers their order as
// well as their outcome.
TEST_F(SimulatedNetworkTest, SameSeedGivesTheSameFills) {
    auto run = [](uint64_t seed) {
        Engine engine;
        SimulatedAdNetwork::Options options;
        options.config.seed = seed;
        options.config.fillRate = 0.5;
        options.config.errorRate = 0.1;
        options.config.latencySeconds = 0.1;
        SimulatedAdNetwork::Install(engine, std::move(options));
        MobileAds::RaiseAdEventsOnMainThread(true);
        std::string outcomes;
        for (int i = 0; i < 60; ++i) {
            RewardedAd::Load("u", {}, [&](std::shared_ptr<RewardedAd> ad, auto error) {
                outcomes += ad ? 'F' : error->code == AdErrorCode::NoFill ? 'n' : 'e';
            });
            // Steps 0, 1, 2, 0, 1, 2 frames and so on, so some requests share a frame and others
            // are spaced out, with several still waiting at once.
            engine.StepFrames(i % 3);
        }
        // Lets the last requests finish: their 0.1 s latency can outlast the loop.
        engine.StepSeconds(0.5);
        return outcomes;
    };
    const std::string first = run(7);
    EXPECT_EQ(first.size(), 60u);
    EXPECT_EQ(first, run(7));
    // Both outcomes must occur, or two equal strings would say nothing about the seed.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('n'), std::string::npos);
}

// Follows one interstitial from load to close. The pause calls and the ad's own events are
// recorded separately, so each order is checked by itself.
TEST_F(SimulatedNetworkTest, FullScreenAdPausesTheApplicationUntilClosed) {
    auto& network = Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    auto& probe = SceneObject::Create("Probe").AddComponent<PauseProbe>();
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->OnAdFullScreenContentOpened().Connect([&] { events.push_back("opened"); });
    ad->OnAdImpressionRecorded().Connect([&] { events.push_back("impression"); });
    ad->OnAdPaid().Connect([&](const AdValue& v) {
        events.push_back("paid " + v.currencyCode + " " + std::to_string(v.value));
    });
    ad->OnAdFullScreenContentClosed().Connect([&] { events.push_back("closed"); });

    ad->Show();
    // Showing uses the ad up at once, before any frame has run.
    EXPECT_FALSE(ad->CanShowAd());
    Frames(2);
    EXPECT_EQ(probe.calls, std::vector<bool>{true});
    ASSERT_TRUE(network.Screen().overlay);
    EXPECT_FALSE(network.Press("Close")) << "the close button appears after its delay";
    // Steps past the close button's delay; only then does the overlay list a button to tap.
    Seconds(1.1);
    AdScreen screen = network.Screen();
    ASSERT_EQ(screen.overlay->buttons.size(), 1u);
    // The tap goes one unit in from the corner, to land inside the button rather than on its edge.
    const AdRect close = screen.overlay->buttons[0].rect;
    EXPECT_TRUE(network.Tap(close.x + 1, close.y + 1));
    Frames(2);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(network.Screen().overlay);
    EXPECT_EQ(events,
              (std::vector<std::string>{"opened", "impression", "paid USD 15000", "closed"}));

    ad->Show();  // an ad is shown once
    Frames(2);
    EXPECT_FALSE(network.Screen().overlay);
}

// Takes the path of a front end: build the ad screen for a window size, hit test a tap against it,
// and let the engine's event queue carry the result to the network on a later frame.
TEST_F(SimulatedNetworkTest, FrontEndTapsGoThroughTheEventQueue) {
    Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    BannerView banner("u", AdSize::Banner(), AdPosition::Top);
    int clicks = 0;
    banner.OnAdClicked().Connect([&] { ++clicks; });
    banner.LoadAd({});
    banner.Show();
    // The 1.2 s stepped in here also completes the banner's load, which was requested just before.
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);

    AdScreen screen = CurrentAdScreen(E(), 1280, 720);
    ASSERT_EQ(screen.banners.size(), 1u);
    const AdRect b = screen.banners[0].rect;
    EXPECT_FLOAT_EQ(b.width, 640);  // the banner scales with the window: 320 points at 720 / 360
    EXPECT_FALSE(TapAdLayer(E(), screen, 5, 700)) << "off the banner the tap is the game's";
    EXPECT_TRUE(TapAdLayer(E(), screen, b.x + 1, b.y + 1));
    EXPECT_EQ(clicks, 0) << "applied at the start of the next frame";
    Frames(2);
    EXPECT_EQ(clicks, 1);

    ad->Show();
    Frames(1);
    Seconds(1.1);  // the close button's delay
    // The screen is a picture of one moment, so it has to be taken again for the overlay and its
    // button to be in it. The banner's old rectangle b still serves to test that the ad now covers
    // that spot.
    screen = CurrentAdScreen(E(), 1280, 720);
    ASSERT_TRUE(screen.overlay);
    EXPECT_EQ(screen.overlay->panel.width, 1280);
    EXPECT_EQ(screen.HitTest(b.x + 1, b.y + 1).kind, AdHit::Kind::Covered)
        << "the ad covers the banner";
    const AdRect close = screen.overlay->buttons.at(0).rect;
    const AdHit hit = screen.HitTest(close.x + 1, close.y + 1);
    EXPECT_EQ(hit.kind, AdHit::Kind::Button);
    EXPECT_EQ(hit.button, "Close");
    EXPECT_TRUE(TapAdLayer(E(), screen, close.x + 1, close.y + 1));
    Frames(1);
    EXPECT_FALSE(CurrentAdScreen(E(), 1280, 720).overlay);

    // Here "tap" is a number, which the ad layer cannot use as a tap. The event must end as an
    // error line that quotes it, with the frame still completing.
    E().Events().Post(InputEvent::ChannelEvent(kAdInputChannel, "{\"tap\": 1}"));
    Frames(1);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[ads] input event {\"tap\": 1}"));
}

// One way for the simulated viewer to treat a rewarded ad, with the reward count and closed state
// expected eight seconds after Show.
struct ViewerCase {
    const char* name;
    ViewerBehaviour viewer;
    int rewards;
    bool closed;
};

// Nobody presses anything here: the configured viewer decides what happens. Watching earns the
// reward and closes the ad, closing early earns nothing, and ignoring still earns the reward but
// leaves the overlay up.
TEST_F(SimulatedNetworkTest, HeadlessViewerWatchesClosesOrIgnoresRewardedAds) {
    const ViewerCase cases[] = {
        {"watch", ViewerBehaviour::Watch, 1, true},
        {"close early", ViewerBehaviour::Close, 0, true},
        {"ignore", ViewerBehaviour::Ignore, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedNetworkConfig config = Reliable();
        config.viewer = c.viewer;
        auto& network = Install(config);
        MobileAds::RaiseAdEventsOnMainThread(true);
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::Load("u", {}, [&](auto loaded, auto) { ad = loaded; });
        Seconds(1.2);
        ASSERT_TRUE(ad);
        int rewards = 0;
        bool closed = false;
        double amount = 0;
        ad->OnAdFullScreenContentClosed().Connect([&] { closed = true; });
        Time::SetTimeScale(0);  // ads run on real time, not game time
        ad->Show([&](const Reward& r) {
            ++rewards;
            amount = r.amount;
        });
        // The eight seconds are split in two: at 4 s no case may have paid yet, and by 8 s each
        // must have reached its final state.
        Seconds(4);
        EXPECT_EQ(rewards, 0);
        Seconds(4);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(network.OverlayUp(), !c.closed);
        // In the "close early" case the reward callback never runs and amount keeps its initial 0.
        if (c.rewards) {
            EXPECT_EQ(amount, 10);
        }
        // The engine is shared by the cases, so the next one must not inherit the stopped game
        // time.
        Time::SetTimeScale(1);
    }
}

TEST_F(SimulatedNetworkTest, SecondFullScreenAdFailsWhileOneIsUp) {
    Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    auto first = LoadInterstitial();
    auto second = LoadInterstitial();
    ASSERT_TRUE(first && second);
    std::optional<AdError> failure;
    second->OnAdFullScreenContentFailed().Connect([&](const AdError& e) { failure = e; });
    // Both are shown before a frame runs, so the second has to be turned away on account of a show
    // made in the same frame.
    first->Show();
    second->Show();
    Frames(2);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, AdErrorCode::AlreadyShowing);
    // A refused show does not use the ad up, unlike one that was really shown; it can be tried
    // again later.
    EXPECT_TRUE(second->CanShowAd());
}

TEST_F(SimulatedNetworkTest, BannersDrawAtTheirAnchorAndRecordOneImpressionPerLoad) {
    auto& network = Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    BannerView banner("u", AdSize::Banner(), AdPosition::BottomRight);
    int impressions = 0, clicks = 0, loads = 0;
    banner.OnBannerAdLoaded().Connect([&] { ++loads; });
    banner.OnAdImpressionRecorded().Connect([&] { ++impressions; });
    banner.OnAdClicked().Connect([&] { ++clicks; });
    banner.LoadAd({});
    banner.Show();
    EXPECT_TRUE(network.Screen().banners.empty()) << "nothing is drawn before the load completes";
    Seconds(1.2);
    AdScreen screen = network.Screen();
    ASSERT_EQ(screen.banners.size(), 1u);
    const AdRect r = screen.banners[0].rect;
    EXPECT_FLOAT_EQ(r.width, 960);  // 320 points at 1080 / 360
    // BottomRight puts the right and bottom edges exactly on those of the 1920 by 1080 screen.
    EXPECT_FLOAT_EQ(r.x + r.width, 1920);
    EXPECT_FLOAT_EQ(r.y + r.height, 1080);
    // Hiding and showing again without a new load must not count a second impression.
    banner.Hide();
    banner.Show();
    Frames(3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(impressions, 1);
    EXPECT_TRUE(network.Tap(r.x + 5, r.y + 5));
    Frames(2);
    EXPECT_EQ(clicks, 1);
    banner.Hide();
    // Hiding takes effect at once, with no frame stepped between.
    EXPECT_TRUE(network.Screen().banners.empty());
    banner.Destroy();
    EXPECT_FALSE(network.Tap(r.x + 5, r.y + 5));
}

// Goes through consent twice with one file: first with no stored choice, where the form is shown
// and refused, then with a new network and a new store that read the result back.
TEST_F(SimulatedNetworkTest, ConsentFormInTheEeaStoresTheChoiceAndServesNonPersonalized) {
    const std::string path = ::testing::TempDir() + "consent-" +
                             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             ".json";
    // A file left by an earlier run would count as a stored choice, and the status below would not
    // start as Unknown.
    std::remove(path.c_str());
    auto& network = Install(Reliable(), std::make_unique<FileConsentStore>(path));
    MobileAds::RaiseAdEventsOnMainThread(true);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    int updates = 0;
    ConsentInformation::Update({}, [&](std::optional<FormError> e) {
        EXPECT_FALSE(e);
        ++updates;
    });
    Seconds(1.2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::Required);

    int dismissed = 0;
    ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) {
        EXPECT_FALSE(e);
        ++dismissed;
    });
    Seconds(1);
    auto screen = network.Screen();
    ASSERT_TRUE(screen.overlay);
    EXPECT_EQ(screen.overlay->kind, AdOverlay::Kind::ConsentForm);
    ASSERT_EQ(screen.overlay->buttons.size(), 2u);
    EXPECT_EQ(screen.overlay->buttons[0].label, "Consent");
    EXPECT_EQ(screen.overlay->buttons[1].label, "Do not consent");
    EXPECT_TRUE(network.Press("Do not consent"));
    Frames(2);
    EXPECT_EQ(dismissed, 1);
    // Obtained means that a choice was made, not that the user agreed: it follows "Do not consent"
    // too. The refusal shows up in the ads, which are then served non-personalized.
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);

    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(network.Info(*ad->Slot()).nonPersonalized);

    // A later run reads the stored choice: no form needed.
    Install(Reliable(), std::make_unique<FileConsentStore>(path));
    MobileAds::RaiseAdEventsOnMainThread(true);
    ConsentInformation::Update({}, nullptr);
    Seconds(1.2);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    // Masking with perms::all keeps just the nine read, write and execute bits; they must equal
    // 0600, so other users cannot read the stored choice.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::remove(path.c_str());
}

TEST_F(SimulatedNetworkTest, ConsentOutsideTheEeaAndOffline) {
    SimulatedNetworkConfig config = Reliable();
    config.consentRegion = "other";
    auto& network = Install(config);
    MobileAds::RaiseAdEventsOnMainThread(true);
    ConsentInformation::Update({}, nullptr);
    Seconds(1.2);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::NotRequired);
    int dismissed = 0;
    // With no form required the callback still runs, once and without an error, so a caller
    // waiting for it can go on. No overlay comes up meanwhile.
    ConsentForm::LoadAndShowConsentFormIfRequired([&](auto e) {
        EXPECT_FALSE(e);
        ++dismissed;
    });
    Frames(2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(network.OverlayUp());
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    EXPECT_FALSE(network.Info(*ad->Slot()).nonPersonalized);

    E().App().OverrideReachability(NetworkReachability::NotReachable);
    std::optional<FormError> error;
    // The region no longer matters once the device is offline: the update itself fails, and the
    // reason comes through the callback.
    ConsentInformation::Update({}, [&](auto e) { error = e; });
    Seconds(1.2);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("offline"), std::string::npos);
}

TEST_F(SimulatedNetworkTest, InspectorListsEverySlotAndReportsWhenClosed) {
    auto& network = Install(Reliable());
    MobileAds::RaiseAdEventsOnMainThread(true);
    BannerView banner("simunit-banner-123456", AdSize::MediumRectangle(), AdPosition::Center);
    banner.LoadAd({});
    // Waiting for this ad also lets the banner finish loading. The banner is never shown, so the
    // inspector must list it as "loaded" and "hidden".
    auto ad = LoadInterstitial();
    int closed = 0;
    MobileAds::OpenAdInspector([&](std::optional<AdInspectorError> e) {
        EXPECT_FALSE(e);
        ++closed;
    });
    Frames(1);
    auto screen = network.Screen();
    ASSERT_TRUE(screen.overlay);
    EXPECT_EQ(screen.overlay->kind, AdOverlay::Kind::Inspector);
    ASSERT_EQ(screen.overlay->lines.size(), 2u);
    EXPECT_EQ(screen.overlay->lines[0].find("simunit-banner-123456"), std::string::npos)
        << "unit ids are masked";
    // The mask keeps the first and last four characters of the unit id: "simunit-banner-123456"
    // becomes "simu...3456".
    EXPECT_NE(screen.overlay->lines[0].find("banner  simu...3456  loaded  hidden"),
              std::string::npos);
    EXPECT_TRUE(network.Press("Close"));
    Frames(2);
    EXPECT_EQ(closed, 1);

    E().App().OverrideReachability(NetworkReachability::NotReachable);
    std::optional<AdInspectorError> error;
    // Offline, the callback brings a Network error within two frames, with no Close press needed.
    MobileAds::OpenAdInspector([&](auto e) { error = e; });
    Frames(2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::Network);
}

// Nothing is installed, so the calls fall back on their own answers. Initialize still calls back,
// with an empty status, so start-up code does not wait forever; the load callback must stay
// silent, and the banner calls must simply return.
TEST_F(SimulatedNetworkTest, NoNetworkInstalledIsReportedAndAnswered) {
    // hadStatus starts true, so that a false afterwards can only come from the callback.
    bool initialized = false, hadStatus = true;
    MobileAds::Initialize([&](auto status) {
        initialized = true;
        hadStatus = status.has_value();
    });
    InterstitialAd::Load("u", {}, [](auto, auto) { FAIL() << "no load without a network"; });
    BannerView banner("u", AdSize::Banner(), AdPosition::Top);
    banner.LoadAd({});
    banner.Show();
    Frames(2);
    EXPECT_TRUE(initialized);
    EXPECT_FALSE(hadStatus);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[ads] no ad network is installed"));
}

}  // namespace
