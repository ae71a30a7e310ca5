// Tween: a handle to one running tween of the TweenSystem, returned by the Tweens factories and
// configured by chaining:  Tweens::Scale(t, 1, 0.3f).SetEase(Ease::OutBack).SetDelay(0.5f);
// A handle goes stale when its tween ends (finished, completed, killed, or its target destroyed);
// every call on a stale or empty handle is a harmless no-op and the queries answer false / 0.
// Handles are cheap values; copies name the same tween. Main thread only.
//
// A tween waits its start delay, then starts playing: its start values are taken from the target
// at that moment, the start callback runs, and it runs `loops` cycles of `duration` seconds
// (endless with -1). Restart loops jump back to the start values, yoyo loops play every second
// cycle backwards, incremental loops add the change of one cycle again each cycle. After the last
// cycle the target holds the end values, the tween ends and the completion callback runs.
// Defaults: out-quad easing, one cycle, no delay, scaled game time, no snapping.
#pragma once

#include <cstdint>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCallback.h"

namespace Platform {

class TweenSystem;

enum class LoopType : uint8_t { Restart = 0, Yoyo = 1, Incremental = 2 };

class Tween {
public:
    Tween() = default;

    // Waiting for its delay or playing.
    bool IsActive() const;
    // Past its delay and started.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease, float param1 = kEaseDefault, float param2 = kEaseDefault);
    // Seconds before it starts; negative counts as 0. Only before it has started.
    Tween& SetDelay(float seconds);
    // Number of cycles (-1: endless; 0 counts as 1) and how they follow each other.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Rounds positions to whole units.
    Tween& SetSnapping(bool snapping);
    // Runs on real (unscaled) time instead of game time.
    Tween& SetUnscaledTime(bool unscaled);
    // Runs once, when the tween first starts playing (after its delay).
    Tween& OnStart(TweenCallback callback);
    // Runs once, when the tween ends by finishing or by Complete().
    Tween& OnComplete(TweenCallback callback);

    // Jumps to the end values (the last cycle's end; the current cycle's for endless loops),
    // ends the tween and runs its completion callback. A start callback that has not run yet is
    // skipped. A tween that already ended is left alone.
    void Complete();
    // Ends the tween where it is; no callback runs.
    void Kill();

    float Duration() const;
    // Seconds played in the current cycle (0 while waiting).
    float Elapsed() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace Platform
