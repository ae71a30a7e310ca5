// AdSlot: the shared state of one ad, a banner view or a full-screen ad, between the game-facing
// handle that owns it and the network that serves it. The network reads and writes the state
// under its own lock (its worker thread completes loads); the events are raised through the
// network's delivery (on the main loop when the main-thread switch is on, else on the network's
// worker thread). A destroyed slot raises nothing more.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/Function.h"
#include "platform/core/Signal.h"

namespace Platform::Ads {

enum class SlotState { Created, Loading, Loaded, Failed, Showing, Shown };

// "created", "loading", "loaded", "failed", "showing", "shown".
const char* SlotStateName(SlotState state);

// Events of one ad; which ones a format raises is the format's own (banners raise loaded and
// load failed, full-screen ads never do).
struct AdEvents {
    Signal<> loaded;
    Signal<const LoadAdError&> loadFailed;
    Signal<> impressionRecorded;
    Signal<> clicked;
    Signal<> fullScreenOpened;
    Signal<> fullScreenClosed;
    Signal<const AdError&> fullScreenFailed;
    Signal<const AdValue&> paid;
};

// The process's one copy of `unitId`: the same text always gives the same string, which lives
// until the process ends. A game uses a handful of units, so the set stays small. Thread-safe.
const std::string& KeptUnitId(const std::string& unitId);

struct AdSlot {
    AdSlot(uint64_t id, AdFormat format, const std::string& unitId)
        : id(id), format(format), unitId(KeptUnitId(unitId)) {}

    const uint64_t id;
    const AdFormat format;
    // Kept once for the process (KeptUnitId), so a new slot of a known unit copies no text.
    const std::string& unitId;

    // Guarded by the network's lock.
    SlotState state = SlotState::Created;
    AdSize size;  // banners
    AdPosition position = AdPosition::Top;
    bool visible = false;            // banners: shown (and not hidden) by the game
    bool impressionCounted = false;  // banners: an impression was recorded for this load
    bool nonPersonalized = false;    // how the last load was served
    int loadCount = 0;

    std::atomic<bool> destroyed{false};
    AdEvents events;
    // Full-screen loads: hands the result to the caller's load callback (set by the handle).
    Function<void(std::optional<LoadAdError> error, bool withAd)> loadDone;
    // Rewarded formats: the handler of the show in progress.
    Function<void(const Reward&)> rewardHandler;
};


// Unit ids are configuration and never go to a log in full: "sim-…4f2a".
std::string MaskUnitId(const std::string& unitId);

}  // namespace Platform::Ads
