// AdsController: interstitials, rewarded ads and rewarded interstitials: loading, events, show
// requests and reward callbacks.
#include <sstream>

#include "game/ads/AdsController.h"
#include "platform/core/NumberFormat.h"

namespace Velkar::Ads {

using namespace Platform;
using namespace Platform::Ads;

namespace {
std::string AmountText(double amount) {
    return NumberFormat::General(amount);
}

// After a failed load (an error, or neither an ad nor an error) no ad is ready: one already
// shown must not keep taking the show requests, each of which would vanish without an answer
// until some later load succeeded.
template <class Ad>
void DropSpentAd(std::shared_ptr<Ad>& held) {
    // An ad that can still be shown is kept, so a failed reload does not cost the player a ready
    // one. After a reset, the next show request finds no ad, starts a new load and answers its
    // callback with Failed.
    if (held && !held->CanShowAd())
        held.reset();
}
}  // namespace

// Takes the common base class, so one routine serves both the non-video and the rewarded
// interstitial. Each name is joined to texts that begin with a space: "Interstitial NonVideo" and
// " ad opening." give "Interstitial NonVideo ad opening."
void AdsController::SubscribeSixEvents(FullScreenAd& ad, std::string_view name,
                                       Function<void()> onClosed) {
    ad.OnAdFullScreenContentOpened().Connect(Bound([name](AdsController& c) {
        c.PrintStatus({name, " ad opening."});
    }));
    // The handler keeps its own copy of onClosed, which therefore outlives this call. The closed
    // line is queued before onClosed runs, so in the log it comes ahead of the "Requesting" line
    // of the reload.
    ad.OnAdFullScreenContentClosed().Connect(Bound([name, onClosed](AdsController& c) {
        c.PrintStatus({name, " ad closed."});
        (void)c;
        onClosed();
    }));
    ad.OnAdImpressionRecorded().Connect(Bound([name](AdsController& c) {
        c.PrintStatus({name, " ad recorded an impression."});
    }));
    ad.OnAdClicked().Connect(Bound([name](AdsController& c) {
        c.PrintStatus({name, " ad recorded a click."});
    }));
    // A failed show is only reported: onClosed is not called from here, so this handler starts
    // neither a reload nor a quiet period.
    ad.OnAdFullScreenContentFailed().Connect(Bound([name](AdsController& c, const AdError& e) {
        c.PrintStatus({name, " ad failed to show with error: ", e.GetMessage()});
    }));
    ad.OnAdPaid().Connect(Bound([name](AdsController& c, const AdValue& v) {
        c.PrintPaidStatus(name, " ad received a paid event.", v);
    }));
}

// --- interstitial -------------------------------------------------------------------------

void AdsController::RequestAndLoadInterstitialAd() {
    if (interstitialAdUnitId.empty())
        return;
    PrintStatus("Requesting Interstitial ad.");
    // The handle stays until a new ad replaces it.
    if (interstitialAd)
        interstitialAd->Destroy();
    // The answer comes through Bound, so it is dropped if the controller has gone by then. Until a
    // load succeeds the member may hold an ad that was destroyed, which is why a non-null pointer
    // alone does not mean a ready ad.
    InterstitialAd::Load(interstitialAdUnitId, CreateAdRequest(),
                         Bound([](AdsController& c, std::shared_ptr<InterstitialAd> ad,
                                  std::optional<LoadAdError> e) {
                             c.OnInterstitialLoaded(std::move(ad), std::move(e));
                         }));
}

void AdsController::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad,
                                         std::optional<LoadAdError> error) {
    // The error is tested first because it carries a message; the next test covers an answer with
    // neither error nor ad. Both leave interstitialAd unchanged and do not retry: the next load
    // comes from a later request.
    if (error)
        return PrintStatus({"Interstitial ad failed to load with error: ", error->GetMessage()});
    if (!ad)
        return PrintStatus("Interstitial ad failed to load.");
    PrintStatus("Interstitial ad loaded.");
    interstitialAd = std::move(ad);
    // This closes the cycle: load, show, close, load again, so that a fresh ad is under way before
    // the next show request. The quiet period is started here so that an app-open ad does not
    // follow directly.
    interstitialAd->OnAdFullScreenContentClosed().Connect(Bound([](AdsController& c) {
        c.PrintStatus("Interstitial ad closed.");
        c.StartQuietPeriod();
        c.RequestAndLoadInterstitialAd();
    }));
}

void AdsController::ShowInterstitialAd() {
    // Offline or with ads removed, the call ends without a status line and without starting a
    // load.
    if (!Online() || !AdsEnabled())
        return;
    if (interstitialAd && interstitialAd->CanShowAd()) {
        interstitialAd->Show();
        return;
    }
    // The load started here does not show its ad on arrival; the caller has to ask again.
    PrintStatus("Interstitial ad is not ready yet.");
    RequestAndLoadInterstitialAd();
}

void AdsController::DestroyInterstitialAd() {
    if (interstitialAd)
        interstitialAd->Destroy();
}

// --- non-video interstitial -----------------------------------------------------------------

void AdsController::RequestAndLoadNonVideoInterstitialAd() {
    if (interstitialNonVideoAdUnitId.empty())
        return;
    PrintStatus("Requesting NonVideo Interstitial ad.");
    // As with the plain interstitial, the destroyed ad's handle stays until OnNonVideoLoaded
    // stores a new one.
    if (interstitialAdNonVideo)
        interstitialAdNonVideo->Destroy();
    InterstitialAd::Load(interstitialNonVideoAdUnitId, CreateAdRequest(),
                         Bound([](AdsController& c, std::shared_ptr<InterstitialAd> ad,
                                  std::optional<LoadAdError> e) {
                             c.OnNonVideoLoaded(std::move(ad), std::move(e));
                         }));
}

void AdsController::OnNonVideoLoaded(std::shared_ptr<InterstitialAd> ad,
                                     std::optional<LoadAdError> error) {
    // Either failure leaves the held handle as it was. The next try comes from
    // ShowInterstitialNonVideoAd, when it finds no ad it can show, or from a direct request.
    if (error) {
        return PrintStatus(
            {"Interstitial NonVideo ad failed to load with error: ", error->GetMessage()});
    }
    if (!ad)
        return PrintStatus("Interstitial NonVideo ad failed to load.");
    PrintStatus("Interstitial NonVideo ad loaded.");
    interstitialAdNonVideo = std::move(ad);
    // The name is a string literal, which lives for the whole program, as the handlers need: they
    // keep a view of it, not a copy.
    SubscribeSixEvents(*interstitialAdNonVideo, "Interstitial NonVideo",
                       Bound([](AdsController& c) {
                           c.StartQuietPeriod();
                           c.RequestAndLoadNonVideoInterstitialAd();
                       }));
}

void AdsController::ShowInterstitialNonVideoAd() {
    if (!Online() || !AdsEnabled())
        return;
    // The pointer is tested before CanShowAd, and both are needed: the handle may belong to an ad
    // already shown or destroyed.
    if (interstitialAdNonVideo && interstitialAdNonVideo->CanShowAd()) {
        interstitialAdNonVideo->Show();
        return;
    }
    PrintStatus("Interstitial NonVideo ad is not ready yet.");
    RequestAndLoadNonVideoInterstitialAd();
}

void AdsController::DestroyInterstitialNonVideoAd() {
    if (interstitialAdNonVideo)
        interstitialAdNonVideo->Destroy();
}

// --- rewarded -------------------------------------------------------------------------------

void AdsController::RequestAndLoadRewardedAd() {
    if (rewardedAdUnitId.empty())
        return;
    PrintStatus("Requesting Rewarded ad.");
    // Unlike the interstitials, the held ad is not destroyed first. It stays in place while the
    // load runs; a success replaces it, and on a failure DropSpentAd decides whether it stays.
    RewardedAd::Load(
        rewardedAdUnitId, CreateAdRequest(),
        Bound([](AdsController& c, std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> e) {
            c.OnRewardedLoaded(std::move(ad), std::move(e));
        }));
}

void AdsController::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad,
                                     std::optional<LoadAdError> error) {
    if (error || !ad) {
        // Done before either message, so both kinds of failure clear a spent ad.
        DropSpentAd(rewardedAd);
        if (error)
            return PrintStatus({"Rewarded ad failed to load with error: ", error->GetMessage()});
        return PrintStatus("Rewarded ad failed to load.");
    }
    PrintStatus("Rewarded ad loaded.");
    rewardedAd = std::move(ad);
    rewardedAd->OnAdFullScreenContentClosed().Connect(Bound([](AdsController& c) {
        c.PrintStatus("Rewarded ad closed.");
        // Order as for the other formats: the quiet period first, then the next load.
        c.StartQuietPeriod();
        c.RequestAndLoadRewardedAd();
    }));
}

void AdsController::ShowRewardedAd(RewardCallback callback) {
    // There is no AdsEnabled test here: rewarded ads stay on offer when ads are removed, and
    // RequestDelay preloads one in that case too.
    if (!Online())
        return;
    if (rewardedAd) {
        // Stored before Show, so it is in place whenever the reward arrives. There is a single
        // slot: a second show request replaces the callback of the first.
        mRewardCallback = std::move(callback);
        // The held ad is not asked whether it can still be shown: a shown one does nothing.
        rewardedAd->Show(Bound([](AdsController& c, const Reward& reward) {
            c.PrintStatus({"Rewarded ad granted a reward: ", AmountText(reward.amount)});
            if (c.mRewardCallback) {
                // Cleared before the call, so a callback that asks for another ad keeps its own.
                RewardCallback cb = std::move(c.mRewardCallback);
                // A moved-from std::function is left in an unspecified state, so it is emptied
                // explicitly. This must come before the call below, or it would erase a callback
                // stored by a nested ShowRewardedAd.
                c.mRewardCallback = nullptr;
                cb(AdsResult::Finished);
            }
        }));
        return;
    }
    PrintStatus("Rewarded ad is not ready yet.");
    // The load is requested before the caller hears Failed, so the callback runs last. The
    // callback was not moved on this path and is still intact.
    RequestAndLoadRewardedAd();
    if (callback)
        callback(AdsResult::Failed);
}

// --- rewarded interstitial --------------------------------------------------------------------

void AdsController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    RewardedInterstitialAd::Load(
        rewardedInterstitialAdUnitId, CreateAdRequest(),
        Bound([](AdsController& c, std::shared_ptr<RewardedInterstitialAd> ad,
                 std::optional<LoadAdError> e) {
            c.OnRewardedInterstitialLoaded(std::move(ad), std::move(e));
        }));
}

void AdsController::OnRewardedInterstitialLoaded(std::shared_ptr<RewardedInterstitialAd> ad,
                                                 std::optional<LoadAdError> error) {
    if (error || !ad) {
        // Same rule as for rewarded ads: a spent ad is let go, one that can still be shown
        // survives the failed load.
        DropSpentAd(rewardedInterstitialAd);
        if (error) {
            return PrintStatus(
                {"Rewarded interstitial ad failed to load with error: ", error->GetMessage()});
        }
        return PrintStatus("Rewarded interstitial ad failed to load.");
    }
    PrintStatus("Rewarded interstitial ad loaded.");
    rewardedInterstitialAd = std::move(ad);
    // Closing this format leaves the quiet period alone.
    SubscribeSixEvents(*rewardedInterstitialAd, "Rewarded interstitial",
                       Bound([](AdsController& c) { c.RequestAndLoadRewardedInterstitialAd(); }));
}

void AdsController::ShowRewardedInterstitialAd(RewardCallback callback) {
    if (rewardedInterstitialAd) {
        // Calls from a scene control pass null, which also clears a callback left from an earlier
        // show, so that one is not told of this ad's reward.
        mRewardInterstitialCallback = std::move(callback);
        rewardedInterstitialAd->Show(Bound([](AdsController& c, const Reward& reward) {
            c.PrintStatus({"Rewarded interstitial granded a reward: ", AmountText(reward.amount)});
            if (c.mRewardInterstitialCallback) {
                // Moved to a local and cleared first, as in ShowRewardedAd, so a callback may
                // itself request another rewarded interstitial. With a null callback the reward is
                // only logged.
                RewardCallback cb = std::move(c.mRewardInterstitialCallback);
                c.mRewardInterstitialCallback = nullptr;
                cb(AdsResult::Finished);
            }
        }));
        return;
    }
    PrintStatus("Rewarded interstitial ad is not ready yet.");
    RequestAndLoadRewardedInterstitialAd();
    // A null callback is legal, as the scene control passes one, hence the test. Failed tells the
    // caller that no ad was held; the load just requested serves a later call.
    if (callback)
        callback(AdsResult::Failed);
}

}  // namespace Velkar::Ads
