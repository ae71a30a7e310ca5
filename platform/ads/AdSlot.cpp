/*
 * Names slot states, masks unit ids and keeps the id strings that slots refer to.
 */
#include "platform/ads/AdSlot.h"

#include <mutex>
#include <set>

namespace Platform::Ads {

const char* SlotStateName(SlotState state) {
    static constexpr const char* kNames[] = {"created", "loading", "loaded",
                                             "failed",  "showing", "shown"};
    return kNames[int(state)];
}

std::string MaskUnitId(const std::string& unitId) {
    // At 8 characters or fewer, the two 4-character ends would give away the whole id.
    if (unitId.size() <= 8)
        return std::string(unitId.size(), '*');
    return unitId.substr(0, 4) + "..." + unitId.substr(unitId.size() - 4);
}

const std::string& KeptUnitId(const std::string& unitId) {
    static std::mutex mutex;
    static auto* kept = new std::set<std::string, std::less<>>();  // lives as long as any slot
    std::lock_guard lock(mutex);
    // Set nodes never move, so the references slots hold survive later inserts.
    return *kept->insert(unitId).first;
}

}  // namespace Platform::Ads
