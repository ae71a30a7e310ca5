// The ad controller on the shipped simulated network, set up as the program sets it up from its
// command line: consent, preloading, fills, the headless viewer and offline runs end to end.
#include "game/ads/AdsController.h"
#include "platform/ads/SimulatedNetworkSetup.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;
using Platform::LogLevel;

namespace {

// Records OnApplicationPause calls.
class PauseProbe : public Platform::Component {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    // One entry is kept per call, so comparing the whole vector checks the order and also that no
    // extra pause or resume came.
    std::vector<bool> calls;
};

// Start must run before a test touches the four pointers below. They are raw and null until then,
// and a test that replaces the engine has to call Start again before using them.
class SimulatedRunTest : public TestSupport::EngineFixture {
protected:
    // The network as `overrides` set it up, and a controller with its loader.
    void Start(std::vector<std::pair<std::string, std::string>> overrides, bool offline = false,
               uint64_t seed = 1) {
        Platform::Ads::SimulatedNetworkSetup setup;
        setup.overrides = std::move(overrides);
        setup.runSeed = seed;
        setup.consentChoice = "unset";
        network = &Platform::Ads::InstallSimulatedAdNetwork(E(), setup);
        // Reachability is overridden before the controller is created, because its startup chooses
        // between asking for consent and skipping it by whether the network can be reached.
        if (offline)
            E().App().OverrideReachability(Platform::NetworkReachability::NotReachable);
        probe = &Platform::SceneObject::Create("Probe").AddComponent<PauseProbe>();
        auto& loaderObject = Platform::SceneObject::Create("Loader");
        loader = &loaderObject.AddComponent<LoaderProbe>();
        // The loader begins disabled, so `started` turning true shows that the controller let it
        // go on.
        loader->SetEnabled(false);
        controller = &Platform::SceneObject::Create("Ads").AddComponent<AdsController>();
        controller->sceneLoader = Platform::Ref<Platform::Component>(loader);
    }
    bool Logged(std::string_view text) { return LogCapture().Contains(LogLevel::Info, text); }
    // Every information line of the run, in order.
    std::vector<std::string> InfoLines() {
        // Warnings and errors are left out. The result serves as a fingerprint of the run that two
        // runs can be compared by.
        std::vector<std::string> out;
        for (const auto& e : LogCapture().Captured()) {
            if (e.level == LogLevel::Info)
                out.push_back(e.message);
        }
        return out;
    }

    Platform::Ads::SimulatedAdNetwork* network = nullptr;
    PauseProbe* probe = nullptr;
    LoaderProbe* loader = nullptr;
    AdsController* controller = nullptr;
};

TEST_F(SimulatedRunTest, EeaRunAsksForConsentPreloadsAndPaysARewardAfterTheWatch) {
    // A fill of 1 leaves no load to chance, so the "loaded" lines expected further down do not
    // depend on the seed.
    Start({{"--ads-fill", "1"}, {"--ads-latency", "0.5"}, {"--consent-region", "eea"}});
    Seconds(1.5);
    EXPECT_TRUE(Logged("Obtaining Consent"));
    EXPECT_FALSE(loader->started) << "the loader waits for the consent form";
    ASSERT_TRUE(network->OverlayUp()) << "the consent dialog is up";
    Seconds(3);  // the headless viewer reads it and consents
    EXPECT_EQ(Platform::Prefs::GetInt("Privacy"), 6676);
    EXPECT_TRUE(Logged("Privacy: 6676"));
    EXPECT_TRUE(loader->started);
    // Preloads go out in steps of 1.5 s with the rewarded ad last, about 4.5 s after
    // initialization, so six seconds leave room for its load to finish.
    Seconds(6);
    for (const char* line : {"Initialization complete.", "Banner ad loaded.",
                             "Interstitial ad loaded.", "Rewarded ad loaded."}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    // This has to be an ASSERT, since the next line dereferences the ad.
    ASSERT_TRUE(controller->rewardedAd);
    EXPECT_FALSE(network->Info(*controller->rewardedAd->Slot()).nonPersonalized);

    int finished = 0, other = 0;
    // Results other than Finished are counted too, so ending with 1 and 0 proves that the callback
    // ran exactly once.
    controller->ShowRewardedAd(
        [&](AdsResult r) { ++(r == AdsResult::Finished ? finished : other); });
    // One second in, the ad is still showing: the pause has arrived but no result has. The six
    // seconds after that let the ad run out and close.
    Seconds(1);
    EXPECT_EQ(probe->calls, std::vector<bool>{true}) << "the ad pauses the application";
    EXPECT_EQ(finished, 0);
    Seconds(6);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(other, 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Logged("Rewarded ad granted a reward: 10"));
    EXPECT_TRUE(Logged("Rewarded ad closed."));
    EXPECT_FALSE(controller->IsAppOpenAdAvailable()) << "nothing loads the app-open ad";
}

// One row of the table below: how to start the run, the lines that must and must not appear in its
// log, and how many rewards the show must pay.
struct RunCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> overrides;
    bool offline;
    std::vector<const char*> logged;
    std::vector<const char*> notLogged;
    int rewards;  // Finished results after a rewarded show
};

TEST_F(SimulatedRunTest, CommandLineOverridesShapeTheRun) {
    const RunCase cases[] = {
        {"outside the eea",
         {{"--consent-region", "other"}, {"--ads-fill", "1"}},
         false,
         {"Consent Not Required", "Privacy Required", "Rewarded ad loaded."},
         {"Obtaining Consent"},
         1},
        {"no fill",
         {{"--consent-region", "other"}, {"--ads-fill", "0"}},
         false,
         {"Interstitial ad failed to load with error: No fill.", "Rewarded ad is not ready yet."},
         {"Rewarded ad loaded."},
         0},
        {"viewer closes early",
         {{"--consent-region", "other"}, {"--ads-fill", "1"}, {"--ads-viewer", "close"}},
         false,
         {"Rewarded ad closed."},
         {"Rewarded ad granted a reward"},
         0},
        {"offline",
         {{"--ads-fill", "1"}},
         true,
         {"Privacy Required"},
         {"Obtaining Consent", "Initialization complete.", "Requesting Rewarded ad."},
         0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine is torn down first, because plain assignment would build the new one
        // while the old still lived. Each row thus starts with its own log and scene, and the
        // pointers from the row before are stale until Start sets them.
        engine.reset();
        engine = std::make_unique<Platform::Engine>(Platform::EngineConfig{
            .seed = 1, .headless = true, .captureLog = true, .logToStderr = false});
        Start(c.overrides, c.offline);
        // Nobody acts during these seconds, so consent, initialization and preloading must finish
        // by themselves before the show.
        Seconds(12);
        int rewards = 0;
        // The show is attempted in each row, ready or not; with no fill, this call is what brings
        // out "Rewarded ad is not ready yet."
        controller->ShowRewardedAd([&](AdsResult r) { rewards += r == AdsResult::Finished; });
        Seconds(8);
        for (const char* line : c.logged)
            EXPECT_TRUE(Logged(line)) << line;
        for (const char* line : c.notLogged)
            EXPECT_FALSE(Logged(line)) << line;
        EXPECT_EQ(rewards, c.rewards);
        // Whatever happens to the ads, even offline, the game itself must still load.
        EXPECT_TRUE(loader->started);
    }
}

TEST_F(SimulatedRunTest, SameSeedAndOptionsGiveTheSameRun) {
    // The engine's own seed stays at 1 and only the network's seed changes, so a difference
    // between runs comes from the network's draws.
    auto run = [&](uint64_t seed) {
        engine.reset();
        engine = std::make_unique<Platform::Engine>(Platform::EngineConfig{
            .seed = 1, .headless = true, .captureLog = true, .logToStderr = false});
        // A fill of one half makes loads depend on the draw; with 0 or 1 different seeds could not
        // show a difference.
        Start({{"--ads-fill", "0.5"}, {"--ads-latency", "0.3"}, {"--consent-region", "other"}},
              false, seed);
        // Twenty rounds 1.7 s apart give 34 s of game time and forty show calls, enough draws for
        // two seeds to part.
        for (int i = 0; i < 20; ++i) {
            Seconds(1.7);
            controller->ShowInterstitialAd();
            // No callback is needed, as the outcome is read from the log.
            controller->ShowRewardedAd(nullptr);
        }
        return InfoLines();
    };
    const auto first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first) << "another seed draws other fills";
}

}  // namespace
