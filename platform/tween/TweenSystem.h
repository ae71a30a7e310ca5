// TweenSystem: the engine service that owns and runs every tween (see Tween.h for what a tween
// does). Tweens advance once per frame in the engine's tween phase, in the order they were
// created; a tween created during that phase (by a callback) first advances in the next frame.
// A tween holds its target by handle: once the target is destroyed the tween ends without
// touching it and without callbacks.
//
// Storage is a pool of fixed-size slots with their callbacks stored inline: once the pool has
// grown to the largest number of tweens alive at once, creating, running and ending tweens
// allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace Platform {

enum class TweenKind : uint8_t { AnchorPos, Move, Rotate, RotateBy, Scale, Alpha };

class TweenSystem : public EngineSystem {
public:
    // The engine's tween system, created on first use.
    static TweenSystem& Of(Engine& engine);
    static TweenSystem& Current();

    // A new tween of `kind` on `target` towards `end` (x, y, z, w as the kind needs: a position,
    // a rotation quaternion, an axis with its angle in w, a scale, an alpha in x).
    Tween Create(TweenKind kind, Object& target, const Vector4& end, float duration);

    // Advances every tween by `dt` scaled / `unscaledDt` real seconds.
    void Update(float dt, float unscaledDt);
    void OnTweens(float dt, float unscaledDt) override { Update(dt, unscaledDt); }
    void OnShutdown() override;

    // Ends every tween on this target without callbacks; the number ended.
    int KillAll(const Object& target);
    // Tweens alive (waiting or playing).
    size_t ActiveCount() const;
    // Reserves room for this many tweens alive at once.
    void Reserve(size_t count);

private:
    friend class Tween;
    struct Slot;
    struct Callbacks {
        TweenCallback onStart, onComplete;
    };

    Slot* Live(uint32_t index, uint32_t generation);
    const Slot* Live(uint32_t index, uint32_t generation) const;
    void Advance(uint32_t index, float dt, float unscaledDt);
    void StartPlaying(Slot& s, Object& target);
    void Apply(Slot& s, Object& target, float eased) const;
    void EndCycle(Slot& s);
    void Finish(uint32_t index, bool runCompletion);
    void CompleteNow(uint32_t index);
    void Compact();
    // Moves a live tween to place `out` of the active list, or frees an ended one's slot.
    void Keep(uint32_t index, size_t& out);
    void Prefetch(uint32_t index, bool owner) const;

    std::vector<Slot> slots_;
    std::vector<Callbacks> callbacks_;
    std::vector<uint32_t> active_;  // slot indices in creation order
    std::vector<uint32_t> free_;
};

struct TweenSystem::Slot {
    ObjectHandle target;
    uint32_t generation = 1;
    TweenKind kind = TweenKind::AnchorPos;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool alive = false;
    bool started = false;
    bool snapping = false;
    bool unscaled = false;
    // Anchored-position tweens: the target's anchors were centred when last checked, at
    // RectTransform::AnchorsVersion() `anchorsVersion`, so the tween may write the local
    // position directly without reading the anchors again.
    bool centred = false;
    uint32_t anchorsVersion = 0;
    float param1 = kEaseDefault, param2 = kEaseDefault;
    float duration = 0;
    float time = 0;  // seconds into the current cycle; negative while the delay runs
    int32_t loops = 1;
    int32_t cycle = 0;
    Vector4 from{0}, to{0};
};

}  // namespace Platform
