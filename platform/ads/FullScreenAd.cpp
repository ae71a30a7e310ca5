/*
 * Passes the calls of a loaded full-screen ad to its network and starts the loads that lead to
 * such ads. StartLoad makes a slot, hangs the completion callback on it and hands it to the
 * network; the wrapper made by LoadAs then holds that slot.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/Log.h"

namespace Platform::Ads {

bool FullScreenAd::CanShowAd() const {
    return network_.CanShow(*slot_);
}

void FullScreenAd::Destroy() {
    network_.Destroy(slot_);
}

void FullScreenAd::ShowWith(Function<void(const Reward&)> onReward) {
    network_.Show(slot_, std::move(onReward));
}

void FullScreenAd::StartLoad(
    AdFormat format, const std::string& unitId, const AdRequest& request,
    Function<void(AdNetwork&, std::shared_ptr<AdSlot>, std::optional<LoadAdError>, bool)> done) {
    AdNetwork* network = AdNetwork::Current();
    if (!network) {
        Log::Error(std::string("[ads] no ad network is installed: ") + AdFormatName(format) +
                   " load skipped");
        return;
    }
    std::shared_ptr<AdSlot> slot = network->CreateSlot(format, unitId);
    // The slot keeps its own callback; a weak self-reference avoids a cycle.
    std::weak_ptr<AdSlot> weak = slot;
    // loadDone has to be set before Load is called, so that no outcome can arrive without it. If
    // the slot is gone by then, lock gives null and done is not called.
    slot->loadDone = [network, weak, done = std::move(done)](std::optional<LoadAdError> error,
                                                             bool withAd) {
        if (std::shared_ptr<AdSlot> self = weak.lock()) {
            done(*network, std::move(self), std::move(error), withAd);
        }
    };
    network->Load(slot, request);
}

}  // namespace Platform::Ads
