// Random sequences of the controller's public operations mixed with ad events, network changes,
// application pauses, removed ads and a replaced controller, on the hand-driven double and on
// the simulated network, across seeds. Whatever the order: nothing crashes, no reward callback
// runs twice, Failed comes only inside the show call and Finished only after it, a callback
// handed over while offline never runs, and no interstitial goes on screen while ads are removed.
#include <map>
#include <random>
#include <thread>

#include "game/state/GlobalManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "tests/game/ads/AdsFixture.h"

using namespace AdsTest;
using Platform::Ads::AdNetwork;

namespace {

constexpr int kOperationsPerRun = 12'500;  // 8 runs: 100,000 operations

enum class Backend { TestDouble, Simulated };

struct RunParam {
    Backend backend;
    uint64_t seed;
};

// GoogleTest finds this function through the parameter's namespace and uses it in failure
// messages. Without it, the parameter would be printed as raw bytes.
void PrintTo(const RunParam& p, std::ostream* out) {
    *out << (p.backend == Backend::TestDouble ? "test double" : "simulated") << " seed " << p.seed;
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// so backend and seed are joined without spaces: the simulated run with seed 3 becomes
// SimulatedSeed3.
std::string Name(const testing::TestParamInfo<RunParam>& info) {
    return std::string(info.param.backend == Backend::TestDouble ? "TestDouble" : "Simulated") +
           "Seed" + std::to_string(info.param.seed);
}

class RandomOperationsTest : public TestSupport::EngineFixture,
                             public testing::WithParamInterface<RunParam> {
protected:
    using Rng = std::mt19937_64;

    // Installs the network before the test body creates a controller. The run's choices come from
    // one generator seeded by the parameter, so a failing seed can be run again in the same build.
    RandomOperationsTest() : rng(GetParam().seed) {
        if (GetParam().backend == Backend::TestDouble) {
            testDouble = &Platform::Ads::TestAdNetwork::Install(E());
            network = testDouble;
        } else {
            Platform::Ads::SimulatedAdNetwork::Options options;
            auto& c = options.config;
            c.seed = GetParam().seed;
            // Part of the loads come back empty and part with an error, so the controller's
            // failure paths are reached along with the successful ones.
            c.fillRate = 0.75;
            c.errorRate = 0.1;
            // This and the other durations here are fractions of a second, so loads and watched
            // ads can finish within the frames that pass between operations.
            c.latencySeconds = 0.1;
            // Odd seeds run with one consent region and even seeds with the other, so the four
            // simulated runs cover each twice.
            c.consentRegion = GetParam().seed % 2 ? "eea" : "other";
            c.viewer = Platform::Ads::ViewerBehaviour::Watch;
            c.rewardWatchSeconds = 0.4;
            c.interstitialWatchSeconds = 0.2;
            c.closeButtonDelaySeconds = 0.1;
            c.consentReadSeconds = 0.2;
            simulated = &Platform::Ads::SimulatedAdNetwork::Install(E(), std::move(options));
            network = simulated;
        }
    }

    // Both ends of the distribution are inclusive, so the result is 0 to n - 1, and n must be at
    // least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    // The number is cast straight to the enumeration, so its values must run from 0 to 6 without a
    // gap. Format relies on the same for 0 to 4.
    BannerPosition Position() { return BannerPosition(Pick(7)); }
    AdFormat Format() { return AdFormat(Pick(5)); }
    bool Online() {
        return E().App().Reachability() != Platform::NetworkReachability::NotReachable;
    }

    // Remembers the newest controller, which is not necessarily the registered one. Operations go
    // through Live for that reason.
    void NewController() {
        auto& object = Platform::SceneObject::Create("AdsController");
        controller = &object.AddComponent<AdsController>();
        controller->adsIDs.isTestAd = Chance(0.5);
    }
    AdsController* Live() { return AdsController::Instance.Get(); }

    // A reward callback that checks the contract each time it runs.
    AdsController::RewardCallback Callback(bool rewardedInterstitial) {
        const int id = nextId++;
        // The connection may change before the callback runs, so its state is recorded at
        // hand-over. The offline rule is held against plain rewarded ads: for a rewarded
        // interstitial the flag stays false and the check below passes.
        offlineAtHandOver[id] = !rewardedInterstitial && !Online();
        return [this, id, rewardedInterstitial](AdsResult result) {
            ++runs[id];
            EXPECT_EQ(runs[id], 1) << "callback " << id << " ran twice";
            EXPECT_NE(result, AdsResult::Skipped);
            EXPECT_FALSE(offlineAtHandOver[id]) << "callback " << id << " was handed over offline";
            if (result == AdsResult::Failed) {
                EXPECT_TRUE(inShowCall) << "Failed comes inside the show call";
            } else {
                EXPECT_FALSE(inShowCall) << "Finished comes from the reward event";
            }
            // Some players go straight for another reward from the callback.
            if (AdsController* c = Live(); c && Chance(0.2)) {
                // With nothing held, the nested show fails at once and runs its own callback
                // inside this one. Each further level needs another one-in-five draw, so such a
                // chain soon ends.
                ShowRewarded(*c, rewardedInterstitial);
            }
        };
    }
    void ShowRewarded(AdsController& c, bool rewardedInterstitial) {
        // The previous value is restored instead of plain false, because shows nest. When a Failed
        // callback asks again, the inner call returns while the outer one is still running, and
        // the flag must stay true. From a reward event it goes back to false.
        const bool outer = inShowCall;
        inShowCall = true;
        // One call in ten hands over no callback, which the controller must accept. No id is used
        // up for it.
        auto callback = Chance(0.1) ? nullptr : Callback(rewardedInterstitial);
        if (rewardedInterstitial)
            c.ShowRewardedInterstitialAd(std::move(callback));
        else
            c.ShowRewardedAd(std::move(callback));
        inShowCall = outer;
    }

    void ControllerOperation(AdsController& c) {
        // Draws 0 to 22: cases 0 to 21, and 22 for the default. Adding a case 22 without raising
        // the bound would leave the default unreachable.
        switch (Pick(23)) {
            case 0:
                return c.RequestBannerAd(Position());
            case 1:
                return c.ShowBanner(Position());
            case 2:
                return c.HideBannerAd();
            case 3:
                return c.DestroyBannerAd();
            case 4:
                return c.RequestReactBannerAd(Position());
            case 5:
                return c.ShowReactBanner(Position());
            case 6:
                return c.HideReactBannerAd();
            case 7:
                return c.DestroyReactBannerAd();
            case 8:
                return c.RequestAndLoadInterstitialAd();
            case 9:
                return c.ShowInterstitialAd();
            case 10:
                return c.DestroyInterstitialAd();
            case 11:
                return c.RequestAndLoadNonVideoInterstitialAd();
            case 12:
                return c.ShowInterstitialNonVideoAd();
            case 13:
                return c.DestroyInterstitialNonVideoAd();
            case 14:
                return c.RequestAndLoadRewardedAd();
            case 15:
                // Goes through the helper and not straight to the controller, so that a Failed
                // result is recognised as coming from inside the show call.
                return ShowRewarded(c, false);
            case 16:
                return c.RequestAndLoadRewardedInterstitialAd();
            case 17:
                return ShowRewarded(c, true);
            case 18:
                (void)c.IsAppOpenAdAvailable();
                return;
            case 19:
                return c.RequestAndLoadAppOpenAd();
            case 20:
                return c.DestroyAppOpenAd();
            case 21:
                return c.ShowAppOpenAd();
            default:
                return c.OpenAdInspector();
        }
    }

    void TestDoubleEvent() {
        auto& n = *testDouble;
        // Completed loads take three of the sixteen draws, and rewards and closes two each, so
        // runs get past loading often enough to reach shows and results. Events are raised without
        // asking whether anything is pending or on screen, so the double has to accept them at any
        // time.
        switch (Pick(16)) {
            case 0:
            case 1:
            case 2:
                n.CompleteLoad(Format());
                return;
            case 3:
                n.FailLoad(Format());
                return;
            case 4:
                n.CompleteLoadWithoutAd(Format());
                return;
            case 5:
                n.Open();
                return;
            case 6:
                n.Impression();
                n.Click();
                return;
            case 7:
                n.Paid({"USD", int64_t(Pick(1'000'000))});
                return;
            case 8:
            case 9:
                n.Reward(Pick(50));
                return;
            case 10:
                n.FailShow();
                return;
            case 11:
            case 12:
                n.Close();
                return;
            case 13:
                n.CloseInspector(
                    Chance(0.5) ? std::nullopt
                                : std::optional<Platform::Ads::AdError>(Platform::Ads::AdError{}));
                return;
            case 14: {
                // A load finished on another thread, as a real network's would.
                const AdFormat f = Format();
                // The format is drawn before the thread starts, which keeps the generator on one
                // thread. The immediate join keeps the run sequential, so its order can be
                // repeated.
                std::thread worker([&n, f] { n.CompleteLoad(f); });
                worker.join();
                return;
            }
            default:
                // The start-up steps, whenever they wait for an answer.
                n.CompleteConsentUpdate(
                    ConsentStatus(Pick(4)), PrivacyOptionsRequirementStatus(Pick(3)),
                    Chance(0.2)
                        ? std::optional<Platform::Ads::FormError>(Platform::Ads::FormError{1, "x"})
                        : std::nullopt);
                // Each start-up step draws its own outcome: one in five for an error from either
                // consent step, and one in ten for an initialisation that ends without a status.
                n.DismissConsentForm(Chance(0.2) ? std::optional<Platform::Ads::FormError>(
                                                       Platform::Ads::FormError{2, "y"})
                                                 : std::nullopt);
                n.CompleteInitialize(Chance(0.1)
                                         ? std::nullopt
                                         : std::optional<Platform::Ads::InitializationStatus>(
                                               Platform::Ads::InitializationStatus{}));
                return;
        }
    }

    void SimulatedEvent() {
        auto& n = *simulated;
        switch (Pick(6)) {
            case 0:
                n.Press("Close");
                return;
            case 1:
                n.Press(Chance(0.5) ? "Consent" : "Do not consent");
                return;
            case 2:
                // Coordinates are whole numbers from 0 to 1919 and 0 to 1079, so taps land on a
                // 1920 by 1080 area whether or not something is there to hit.
                n.Tap(float(Pick(1920)), float(Pick(1080)));
                return;
            case 3:
                n.SetViewer(Chance(0.25) ? std::nullopt
                                         : std::optional(Platform::Ads::ViewerBehaviour(Pick(3))));
                return;
            default:
                // Two of the six draws only let time pass, from 1 to 20 frames, so that delayed
                // loads and watched ads can move on.
                Frames(1 + Pick(20));
                return;
        }
    }

    // Network, pause, ads-removed, time and controller changes.
    void WorldChange() {
        // Cases 0 to 4 take one draw each and the remaining three run a few frames. Network, pause
        // and ads-removed are toggles, so each stays as it is until drawn again.
        switch (Pick(8)) {
            case 0:
                if (Online())
                    E().App().OverrideReachability(Platform::NetworkReachability::NotReachable);
                else
                    E().App().ClearReachabilityOverride();
                return;
            case 1:
                E().App().SetPaused(!E().App().IsPaused());
                return;
            case 2:
                Global::GlobalManager::SetEnableAds(!Global::GlobalManager::EnableAds());
                return;
            case 3:
                Seconds(Chance(0.02) ? 21 : 0.3);
                return;
            case 4:
                if (Chance(0.05)) {
                    // The boot scene loaded again: a second controller, not registered.
                    NewController();
                    // The controller already registered must stay registered, so later operations
                    // keep going to it and the newcomer gets none.
                    EXPECT_NE(AdsController::Instance.Get(), controller);
                } else if (Chance(0.02) && Live()) {
                    // The old controller is destroyed at once, so it is gone before its
                    // replacement is created in the same operation. Callbacks it still held may
                    // then never run, which the contract allows.
                    Platform::DestroyImmediate(Live()->GetSceneObject());
                    NewController();
                }
                return;
            default:
                Frames(1 + Pick(3));
                return;
        }
    }

    // What must hold after every operation.
    void CheckHeldViews() {
        AdsController* c = Live();
        if (!c)
            return;
        // A view handle may be null but must not point to a destroyed ad, so destroying a view and
        // dropping or replacing its handle have to go together. Interstitial handles are left out
        // because they stay in place after their ad is destroyed.
        EXPECT_FALSE(c->bannerView && c->bannerView->IsDestroyed());
        EXPECT_FALSE(c->reactBannerView && c->reactBannerView->IsDestroyed());
        EXPECT_FALSE(c->appOpenAd && c->appOpenAd->Slot()->destroyed);
    }

    Rng rng;
    AdNetwork* network = nullptr;
    // The constructor sets exactly one of these two pointers, to the same object as network. The
    // test body picks the kind of event by testing this one for null.
    Platform::Ads::TestAdNetwork* testDouble = nullptr;
    Platform::Ads::SimulatedAdNetwork* simulated = nullptr;
    AdsController* controller = nullptr;
    int nextId = 0;
    // Counts runs by callback id. A callback that has not run has no entry, which is permitted:
    // the contract forbids a second run, not a missing one.
    std::map<int, int> runs;
    std::map<int, bool> offlineAtHandOver;
    // True while a rewarded show call is on the stack. It is what separates a Failed given inside
    // the call from a Finished given by a later event.
    bool inShowCall = false;
};

TEST_P(RandomOperationsTest, ContractHoldsWhateverTheOrder) {
    NewController();
    int interstitialsWhileRemoved = 0;
    for (int i = 0; i < kOperationsPerRun && !HasFatalFailure(); ++i) {
        // The setting and the show count are read before the operation, since the operation itself
        // may change either.
        const bool removed = !Global::GlobalManager::EnableAds();
        const int shownBefore = network->ShowsStarted(AdFormat::Interstitial);
        // Half of the operations call the controller, three in ten raise a network event and two
        // in ten change the world around it.
        const int kind = Pick(10);
        if (kind < 5) {
            if (AdsController* c = Live())
                ControllerOperation(*c);
        } else if (kind < 8) {
            if (testDouble)
                TestDoubleEvent();
            else
                SimulatedEvent();
        } else {
            WorldChange();
        }
        // An operation that switched ads back on may show one; otherwise none may go up.
        if (removed && !Global::GlobalManager::EnableAds() &&
            network->ShowsStarted(AdFormat::Interstitial) > shownBefore) {
            // Reached when ads were removed both before and after the operation and the count rose
            // in between, for example from 7 to 8.
            ++interstitialsWhileRemoved;
        }
        CheckHeldViews();
    }
    // Gives queued work and ads still on screen time to reach their callbacks, whose checks then
    // still count towards this run.
    Seconds(2);
    EXPECT_EQ(interstitialsWhileRemoved, 0);
    int finishedOrFailed = 0;
    for (const auto& [id, n] : runs)
        finishedOrFailed += n;
    // The contract checks sit inside the callbacks, so a run in which none was called would pass
    // without testing anything. The interstitial count below guards the removed-ads check in the
    // same way.
    EXPECT_GT(finishedOrFailed, 0) << "the run reached the reward callbacks";
    EXPECT_GT(network->ShowsStarted(AdFormat::Interstitial), 0) << "the run showed interstitials";
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomOperationsTest,
    testing::Values(RunParam{Backend::TestDouble, 1}, RunParam{Backend::TestDouble, 2},
                    RunParam{Backend::TestDouble, 3}, RunParam{Backend::TestDouble, 4},
                    RunParam{Backend::Simulated, 1}, RunParam{Backend::Simulated, 2},
                    RunParam{Backend::Simulated, 3}, RunParam{Backend::Simulated, 4}),
    Name);

}  // namespace
