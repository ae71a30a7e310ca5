// RecordingHaptics: the headless haptics backend. It plays nothing and keeps every request in
// order, so tests can check which feedback the game asked for.
#pragma once

#include <vector>

#include "platform/haptics/Haptics.h"

namespace Platform {

class RecordingHaptics : public Haptics {
public:
    RecordingHaptics() { played_.reserve(256); }
    void Play(HapticFeedback feedback) override { played_.push_back(feedback); }

    // Every request since the start (or the last Clear), oldest first.
    const std::vector<HapticFeedback>& Played() const { return played_; }
    int Count(HapticFeedback feedback) const;
    void Clear() { played_.clear(); }

private:
    std::vector<HapticFeedback> played_;
};

}  // namespace Platform
