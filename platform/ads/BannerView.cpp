/*
 * Forwards banner calls to the engine's ad network, which works on the one slot this view shares
 * with it. The network pointer is read once, at construction, so a network installed later is not
 * picked up. Without one the view still has a slot of its own, and the getters and event accessors
 * work on that.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/Log.h"

namespace Platform::Ads {

namespace {
void ReportNoNetwork(const char* what) {
    Log::Error(std::string("[ads] no ad network is installed: ") + what + " skipped");
}
}  // namespace

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : network_(AdNetwork::Current()), size_(size) {
    if (network_) {
        slot_ = network_->CreateSlot(AdFormat::Banner, adUnitId);
    } else {
        // Later calls dereference slot_ unchecked, so it has to exist even when no network made
        // it.
        slot_ = std::allocate_shared<AdSlot>(PoolAllocator<AdSlot>(), 0, AdFormat::Banner, adUnitId);
    }
    slot_->size = size;
    slot_->position = position;
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    if (!network_)
        return ReportNoNetwork("banner load");
    network_->Load(slot_, request);
}

void BannerView::Show() {
    if (network_)
        network_->SetBannerVisible(slot_, true);
}

void BannerView::Hide() {
    if (network_)
        network_->SetBannerVisible(slot_, false);
}

void BannerView::SetPosition(AdPosition position) {
    if (network_) {
        network_->SetBannerPosition(slot_, position);
    } else {
        slot_->position = position;
    }
}

// The destructor calls this too, so after an explicit Destroy the network is handed the same slot
// a second time.
void BannerView::Destroy() {
    if (network_) {
        network_->Destroy(slot_);
    } else {
        slot_->destroyed = true;
    }
}

const std::string& BannerView::GetAdUnitID() const {
    return slot_->unitId;
}

AdPosition BannerView::GetPosition() const {
    return network_ ? network_->Info(*slot_).position : slot_->position;
}

bool BannerView::IsDestroyed() const {
    return slot_->destroyed;
}

}  // namespace Platform::Ads
