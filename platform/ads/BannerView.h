// BannerView: one banner ad view of a given size at an anchor. Created hidden and idle; LoadAd
// starts a load, Show and Hide change its visibility (a view shown before its load completes
// appears when it does), SetPosition moves it, Destroy removes it for good. Events come through
// the network's delivery (see AdNetwork.h). Owned by the game; destroying the view (or dropping
// the last reference) stops every further event. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdSlot.h"
#include "platform/core/Pool.h"

namespace Platform::Ads {

class AdNetwork;

// Made from the engine's pool (a banner requested in play takes nothing from the heap).
class BannerView : public PoolAllocated {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void SetPosition(AdPosition position);
    void Destroy();

    const std::string& GetAdUnitID() const;
    AdSize GetSize() const { return size_; }
    AdPosition GetPosition() const;
    bool IsDestroyed() const;

    // Events (connect on the main thread, before LoadAd).
    Signal<>& OnBannerAdLoaded() { return slot_->events.loaded; }
    Signal<const LoadAdError&>& OnBannerAdLoadFailed() { return slot_->events.loadFailed; }
    Signal<>& OnAdImpressionRecorded() { return slot_->events.impressionRecorded; }
    Signal<>& OnAdClicked() { return slot_->events.clicked; }
    Signal<>& OnAdFullScreenContentOpened() { return slot_->events.fullScreenOpened; }
    Signal<>& OnAdFullScreenContentClosed() { return slot_->events.fullScreenClosed; }
    Signal<const AdValue&>& OnAdPaid() { return slot_->events.paid; }

    const std::shared_ptr<AdSlot>& Slot() const { return slot_; }

private:
    AdNetwork* network_;
    AdSize size_;
    std::shared_ptr<AdSlot> slot_;
};

}  // namespace Platform::Ads
