// FullScreenAd: what the full-screen formats (interstitial, rewarded, rewarded interstitial,
// app open) share: a loaded ad of one unit that can be shown once, a ready query, Destroy, and
// the full-screen events. Each format's class adds its static Load and its Show. An ad reaches
// the game only through its load callback, already loaded. Owned by the game through a
// shared_ptr; dropping it does not destroy the ad on the network (call Destroy). Main thread only;
// must not outlive the engine whose network served it. The ad object and its shared count come
// from the engine's pool (Pool.h), like its slot and callbacks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdSlot.h"
#include "platform/core/Pool.h"

namespace Platform::Ads {

class AdNetwork;

class FullScreenAd : public PoolAllocated {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // True only for a loaded ad that has been neither shown nor destroyed.
    bool CanShowAd() const;
    // After Destroy, CanShowAd answers false and no event is raised.
    void Destroy();
    const std::string& GetAdUnitID() const { return slot_->unitId; }

    Signal<>& OnAdFullScreenContentOpened() { return slot_->events.fullScreenOpened; }
    Signal<>& OnAdFullScreenContentClosed() { return slot_->events.fullScreenClosed; }
    Signal<const AdError&>& OnAdFullScreenContentFailed() { return slot_->events.fullScreenFailed; }
    Signal<>& OnAdImpressionRecorded() { return slot_->events.impressionRecorded; }
    Signal<>& OnAdClicked() { return slot_->events.clicked; }
    Signal<const AdValue&>& OnAdPaid() { return slot_->events.paid; }

    const std::shared_ptr<AdSlot>& Slot() const { return slot_; }

protected:
    FullScreenAd(AdNetwork& network, std::shared_ptr<AdSlot> slot)
        : network_(network), slot_(std::move(slot)) {}
    void ShowWith(Function<void(const Reward&)> onReward);

    // Starts a load of `format`; `make` wraps the loaded slot in the format's class.
    template <class T>
    static void LoadAs(AdFormat format, const std::string& unitId, const AdRequest& request,
                       Function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done);

private:
    static void StartLoad(
        AdFormat format, const std::string& unitId, const AdRequest& request,
        Function<void(AdNetwork&, std::shared_ptr<AdSlot>, std::optional<LoadAdError>, bool)> done);
    AdNetwork& network_;
    std::shared_ptr<AdSlot> slot_;
};

template <class T>
void FullScreenAd::LoadAs(
    AdFormat format, const std::string& unitId, const AdRequest& request,
    Function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done) {
    StartLoad(format, unitId, request,
              [done = std::move(done)](AdNetwork& network, std::shared_ptr<AdSlot> slot,
                                       std::optional<LoadAdError> error, bool withAd) {
                  if (!done)
                      return;
                  if (error || !withAd)
                      return done(nullptr, std::move(error));
                  // The object (PoolAllocated) and its shared count both from the pool.
                  done(std::shared_ptr<T>(new T(network, std::move(slot)), std::default_delete<T>(),
                                          PoolAllocator<T>()),
                       std::nullopt);
              });
}

// An interstitial: shown at the game's own moments.
class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        Function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    // Loads an interstitial of `unitId`; `done` gets the ad or an error.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
        LoadAs<InterstitialAd>(AdFormat::Interstitial, unitId, request, std::move(done));
    }
    void Show() { ShowWith(nullptr); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

// A rewarded ad: grants its reward once watched to the end.
class RewardedAd : public FullScreenAd {
public:
    using LoadCallback =
        Function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
        LoadAs<RewardedAd>(AdFormat::Rewarded, unitId, request, std::move(done));
    }
    // `onReward` runs (where ad events run) when the reward is earned.
    void Show(Function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

// A rewarded interstitial: an interstitial that grants a reward when watched to the end.
class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        Function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
        LoadAs<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unitId, request,
                                       std::move(done));
    }
    void Show(Function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

// An app-open ad: shown when the player returns to the application.
class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback =
        Function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done) {
        LoadAs<AppOpenAd>(AdFormat::AppOpen, unitId, request, std::move(done));
    }
    void Show() { ShowWith(nullptr); }

private:
    friend class FullScreenAd;
    using FullScreenAd::FullScreenAd;
};

}  // namespace Platform::Ads
