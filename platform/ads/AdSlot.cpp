#include "platform/ads/AdSlot.h"

namespace Platform::Ads {

const char* SlotStateName(SlotState state) {
    static constexpr const char* kNames[] = {"created", "loading", "loaded",
                                             "failed",  "showing", "shown"};
    return kNames[int(state)];
}

std::string MaskUnitId(const std::string& unitId) {
    if (unitId.size() <= 8)
        return std::string(unitId.size(), '*');
    return unitId.substr(0, 4) + "..." + unitId.substr(unitId.size() - 4);
}

}  // namespace Platform::Ads
