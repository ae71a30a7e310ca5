/*
 * Runs tweens from a pool of reusable slots. Create takes a free slot and lists its index as
 * active; each frame Update walks that list, and Advance moves the slot's time, reads the start
 * value on the first playing frame and writes the eased value through Apply. Ending a tween only
 * marks its slot dead and changes its generation. The index returns to the free list when Keep
 * next meets it, so callbacks may end or create tweens while the list is being walked. The handle
 * methods look their slot up through Live, so a handle to an ended tween does nothing.
 */
#include "platform/tween/TweenSystem.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {

// Rounds halves away from zero (2.5 to 3, -2.5 to -3) and leaves w alone, as it is no part of a
// position.
Vector4 Snap(const Vector4& v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z), v.w};
}

// The constructor takes w first while the slot's vector keeps it last, so quaternions must pass
// through this pair of helpers.
Quaternion AsQuat(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}
Vector4 AsVec(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// Scales the angle instead of blending two rotations, so whole turns survive: 720 degrees at
// fraction 0.5 is a turn of 360.
Quaternion Spin(const Vector4& axisAngle, float fraction) {
    return Math::AngleAxis(axisAngle.w * fraction, Vector3(axisAngle));
}

}  // namespace

TweenSystem& TweenSystem::Of(Engine& engine) {
    if (auto* s = engine.GetService<TweenSystem>())
        return *s;
    return engine.AddService(std::make_unique<TweenSystem>());
}

// Needs a current engine, as the pointer is dereferenced unchecked.
TweenSystem& TweenSystem::Current() {
    return Of(*Engine::Current());
}

void TweenSystem::Reserve(size_t count) {
    slots_.reserve(count);
    callbacks_.reserve(count);
    active_.reserve(count);
    free_.reserve(count);
}

// The kind must match the target's real type, because StartPlaying and Apply cast by it: a
// RectTransform for AnchorPos, a CanvasGroup for Alpha, a SceneObject for the rest.
Tween TweenSystem::Create(TweenKind kind, Object& target, const Vector4& end, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
        // Slots and callbacks share one index, so the two arrays must grow together.
        callbacks_.emplace_back();
    }
    Slot& s = slots_[index];
    // The generation outlives the reset; starting again at 1 could make an old handle match the
    // new tween.
    uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.target = target.Handle();
    s.kind = kind;
    s.alive = true;
    // A negative, infinite or NaN duration becomes 0, which makes the tween jump to its end on its
    // first playing frame.
    s.duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    s.to = end;
    active_.push_back(index);
    return Tween(this, index, generation);
}

TweenSystem::Slot* TweenSystem::Live(uint32_t index, uint32_t generation) {
    if (index >= slots_.size())
        return nullptr;
    Slot& s = slots_[index];
    // The generation tells this tween from earlier users of the same slot.
    return s.alive && s.generation == generation ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::Live(uint32_t index, uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Live(index, generation);
}

// Counts instead of taking the list's size, since ended tweens stay listed until Update or Compact
// drops them.
size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (uint32_t i : active_)
        n += slots_[i].alive;
    return n;
}

// Reads the start value after the delay has run, so changes made to the target while waiting are
// taken into account.
void TweenSystem::StartPlaying(Slot& s, Object& target) {
    s.started = true;
    switch (s.kind) {
        case TweenKind::AnchorPos:
            s.from = Vector4(static_cast<RectTransform&>(target).AnchoredPosition(), 0, 0);
            break;
        case TweenKind::Move:
            s.from = Vector4(static_cast<SceneObject&>(target).GetTransform().Position(), 0);
            break;
        case TweenKind::Rotate: {
            // A quaternion and its negation are the same rotation, so flipping the end's sign
            // changes the path taken but not where it ends.
            Quaternion q = static_cast<SceneObject&>(target).GetTransform().LocalRotation();
            s.from = AsVec(q);
            // The shortest way: the end rotation on the same side as the start.
            if (glm::dot(q, AsQuat(s.to)) < 0)
                s.to = -s.to;
            break;
        }
        case TweenKind::RotateBy:
            s.from = AsVec(static_cast<SceneObject&>(target).GetTransform().LocalRotation());
            break;
        case TweenKind::Scale:
            s.from = Vector4(static_cast<SceneObject&>(target).GetTransform().LocalScale(), 0);
            break;
        case TweenKind::Alpha:
            s.from = Vector4(static_cast<CanvasGroup&>(target).Alpha(), 0, 0, 0);
            break;
    }
}

// Writes the value at eased fraction `e`, where 0 is the start of the current cycle and 1 its end.
// Snapping rounds only the written value; `from` and `to` stay exact, so rounding does not build
// up.
void TweenSystem::Apply(Slot& s, Object& target, float e) const {
    switch (s.kind) {
        case TweenKind::AnchorPos: {
            Vector4 v = s.from + (s.to - s.from) * e;
            if (s.snapping)
                v = Snap(v);
            auto& rect = static_cast<RectTransform&>(target);
            // Centred anchors make the anchored position the local position; checking that
            // once per anchor change instead of every frame keeps the rect's own memory out
            // of the loop (most of the cost with thousands of tweens).
            if (s.anchorsVersion != RectTransform::AnchorsVersion() || !s.centred) {
                // While the anchors are off centre this is asked again on each call, whatever the
                // version.
                s.centred = rect.AnchorsCentred();
                s.anchorsVersion = RectTransform::AnchorsVersion();
            }
            if (s.centred) {
                Transform& t = rect.GetSceneObject().GetTransform();
                // The tween drives x and y only, so the current depth is written back.
                t.SetLocalPosition({v.x, v.y, t.LocalPosition().z});
            } else {
                rect.SetAnchoredPosition({v.x, v.y});
            }
            break;
        }
        case TweenKind::Move: {
            Vector4 v = s.from + (s.to - s.from) * e;
            if (s.snapping)
                v = Snap(v);
            static_cast<SceneObject&>(target).GetTransform().SetPosition(Vector3(v));
            break;
        }
        case TweenKind::Rotate:
            static_cast<SceneObject&>(target).GetTransform().SetLocalRotation(
                glm::slerp(AsQuat(s.from), AsQuat(s.to), e));
            break;
        case TweenKind::RotateBy:
            // Multiplying on the right turns about the target's own axis as it stood at the start.
            static_cast<SceneObject&>(target).GetTransform().SetLocalRotation(AsQuat(s.from) *
                                                                              Spin(s.to, e));
            break;
        case TweenKind::Scale:
            static_cast<SceneObject&>(target).GetTransform().SetLocalScale(
                Vector3(s.from + (s.to - s.from) * e));
            break;
        case TweenKind::Alpha:
            static_cast<CanvasGroup&>(target).SetAlpha(s.from.x + (s.to.x - s.from.x) * e);
            break;
    }
}

// Moves to the next cycle: incremental loops carry the change of one cycle forward.
void TweenSystem::EndCycle(Slot& s) {
    // Restart and Yoyo need only the count; Yoyo takes its direction from whether it is odd.
    ++s.cycle;
    if (s.loopType != LoopType::Incremental)
        return;
    if (s.kind == TweenKind::RotateBy) {
        s.from = AsVec(AsQuat(s.from) * Spin(s.to, 1.0f));
    } else if (s.kind == TweenKind::Rotate) {
        // The turn from start to end, in the start's own frame. Going from 0 to 90 degrees, the
        // next cycle runs from 90 to 180.
        Quaternion step = glm::inverse(AsQuat(s.from)) * AsQuat(s.to);
        s.from = s.to;
        s.to = AsVec(AsQuat(s.to) * step);
    } else {
        // A move from 0 to 10 continues from 10 to 20, then from 20 to 30.
        Vector4 delta = s.to - s.from;
        s.from = s.to;
        s.to += delta;
    }
}

// Ends the tween but leaves its index in the active list. The slot is marked dead before the
// completion callback runs, so the tween's own handle is already inactive inside it and cannot
// complete it twice.
void TweenSystem::Finish(uint32_t index, bool runCompletion) {
    Slot& s = slots_[index];
    s.alive = false;
    // Skips 0 when the counter wraps, so a slot never carries generation 0.
    if (++s.generation == 0)
        s.generation = 1;
    Callbacks& cb = callbacks_[index];
    // Create does not clear the callbacks of a reused slot, so leftovers have to go here.
    cb.onStart = nullptr;
    if (runCompletion && cb.onComplete) {
        // Move it out first: the callback may create tweens that reuse or grow the pool.
        TweenCallback done = std::move(cb.onComplete);
        done();
    } else {
        cb.onComplete = nullptr;
    }
}

// Jumps to where the tween would have ended, even from within its delay, then runs the completion
// callback.
void TweenSystem::CompleteNow(uint32_t index) {
    Slot& s = slots_[index];
    Object* target = ObjectTable::Resolve(s.target);
    if (!target) {
        Finish(index, false);
        return;
    }
    if (!s.started)
        StartPlaying(s, *target);  // the start callback is skipped
    if (s.loops > 0) {
        // Steps through the remaining cycles so that incremental loops add up: 0 to 10 with 3
        // loops ends at 30. An endless tween skips this and stops at the end of its current cycle.
        while (s.cycle < s.loops - 1)
            EndCycle(s);
    }
    // Odd Yoyo cycles run back to the start, so 2 loops finish at the start value and 3 at the end
    // value.
    bool backwards = s.loopType == LoopType::Yoyo && s.cycle % 2 == 1;
    Apply(s, *target, backwards ? 0.0f : 1.0f);
    Finish(index, true);
}

// Moves one tween by a frame. References into the pool go stale whenever a callback runs, because
// creating a tween may reallocate it.
void TweenSystem::Advance(uint32_t index, float dt, float unscaledDt) {
    Slot* s = &slots_[index];
    Object* target = ObjectTable::Resolve(s->target);
    if (!target) {
        Finish(index, false);
        return;
    }
    // Time starts at minus the delay: with 0.5 s and frames of 0.2 s it goes -0.3, -0.1, 0.1, so
    // the first playing frame is already 0.1 s in.
    s->time += s->unscaled ? unscaledDt : dt;
    if (s->time < 0)
        return;  // still in its delay
    if (!s->started) {
        // Reads the start value before the start callback, so what the callback does to the target
        // does not alter it.
        StartPlaying(*s, *target);
        if (callbacks_[index].onStart) {
            uint32_t generation = s->generation;
            // Moved out because the callback's storage would move under it if it grew the pool.
            TweenCallback start = std::move(callbacks_[index].onStart);
            start();
            s = &slots_[index];  // the callback may have grown the pool
            // The callback may have killed or completed this very tween.
            if (!s->alive || s->generation != generation)
                return;
            // It may also have destroyed the target.
            target = ObjectTable::Resolve(s->target);
            if (!target) {
                Finish(index, false);
                return;
            }
        }
    }
    // One long frame can cross several cycles, hence a loop.
    while (s->time >= s->duration) {
        bool last = s->loops > 0 && s->cycle >= s->loops - 1;
        // A zero duration ends here even with loops left, since subtracting 0 would never bring
        // the time below it.
        if (last || s->duration <= 0) {
            bool backwards = s->loopType == LoopType::Yoyo && s->cycle % 2 == 1;
            // Writes the exact end without easing, and before Finish so the completion callback
            // sees the final value.
            Apply(*s, *target, backwards ? 0.0f : 1.0f);
            Finish(index, true);
            return;
        }
        // Carries the remainder over: with a duration of 1, a time of 1.2 starts the next cycle at
        // 0.2.
        s->time -= s->duration;
        EndCycle(*s);
    }
    float t = s->time / s->duration;
    bool backwards = s->loopType == LoopType::Yoyo && s->cycle % 2 == 1;
    // Yoyo's way back feeds 1 - t into the ease and so retraces the same curve: a quarter of the
    // way back is evaluated at 0.75.
    Apply(*s, *target, Evaluate(s->ease, backwards ? 1.0f - t : t, s->param1, s->param2));
}

// Warms the caches for a tween a few places ahead: its target's object and the scene object
// whose transform it writes. The tweens' targets are scattered over the heap, and waiting for
// them one by one is most of a frame's cost with many tweens.
void TweenSystem::Prefetch(uint32_t index, bool owner) const {
    const Slot& s = slots_[index];
    Object* target = ObjectTable::Resolve(s.target);
    if (!target)
        return;
    // Heap objects start at any 16-byte boundary, so the fields read may sit in the next line.
    auto lines = [](const void* p, int write) {
        const char* c = static_cast<const char*>(p);
        if (write) {
            __builtin_prefetch(c, 1);
            __builtin_prefetch(c + 64, 1);
        } else {
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
        }
    };
    if (!owner) {
        lines(target, 0);
    } else if (s.kind == TweenKind::AnchorPos || s.kind == TweenKind::Alpha) {
        // Read now (its lines were fetched a few tweens ago): the component's scene object.
        lines(&static_cast<Component*>(target)->GetSceneObject().GetTransform(), 1);
    } else {
        lines(&static_cast<SceneObject*>(target)->GetTransform(), 1);
    }
}

// Compacts the active list in place while advancing it. `out` never passes `i`, so entries still
// to be visited are not overwritten, and creation order is kept.
void TweenSystem::Update(float dt, float unscaledDt) {
    // Tweens created by callbacks during this pass wait for the next frame. Ended tweens leave
    // the active list in the same pass.
    constexpr size_t kTargetAhead = 16, kOwnerAhead = 8;
    const size_t count = active_.size();
    size_t out = 0;
    for (size_t i = 0; i < count; ++i) {
        // A tween's target is fetched 16 places ahead and its transform 8 places ahead, when the
        // target's own fields should have arrived.
        if (i + kTargetAhead < count)
            Prefetch(active_[i + kTargetAhead], false);
        if (i + kOwnerAhead < count)
            Prefetch(active_[i + kOwnerAhead], true);
        uint32_t index = active_[i];
        if (slots_[index].alive)
            Advance(index, dt, unscaledDt);
        Keep(index, out);
    }
    // Entries past `count` were added by callbacks; they move down behind the survivors without
    // advancing.
    for (size_t i = count; i < active_.size(); ++i)
        Keep(active_[i], out);
    active_.resize(out);
}

void TweenSystem::Keep(uint32_t index, size_t& out) {
    if (slots_[index].alive) {
        active_[out++] = index;
    } else {
        free_.push_back(index);
    }
}

void TweenSystem::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < active_.size(); ++i)
        Keep(active_[i], out);
    active_.resize(out);
}

// Leaves the list's length alone, so a callback may call this during Update.
int TweenSystem::KillAll(const Object& target) {
    int n = 0;
    for (uint32_t index : active_) {
        if (slots_[index].alive && slots_[index].target == target.Handle()) {
            Finish(index, false);
            ++n;
        }
    }
    return n;
}

// Ends the tweens before compacting, so every slot is freed and existing handles stop matching.
void TweenSystem::OnShutdown() {
    for (uint32_t index : active_) {
        if (slots_[index].alive)
            Finish(index, false);
    }
    Compact();
}

// --- Tween handle ---------------------------------------------------------------------------

bool Tween::IsActive() const {
    return system_ && system_->Live(index_, generation_);
}

// False during the delay, when IsActive is already true.
bool Tween::IsPlaying() const {
    auto* s = system_ ? system_->Live(index_, generation_) : nullptr;
    return s && s->started;
}

Tween& Tween::SetEase(Ease ease, float param1, float param2) {
    if (auto* s = system_ ? system_->Live(index_, generation_) : nullptr) {
        s->ease = ease;
        s->param1 = param1;
        s->param2 = param2;
    }
    return *this;
}

// Replaces any delay already running; once the tween plays, the call has no effect.
Tween& Tween::SetDelay(float seconds) {
    auto* s = system_ ? system_->Live(index_, generation_) : nullptr;
    if (s && !s->started)
        s->time = std::isfinite(seconds) && seconds > 0 ? -seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = system_ ? system_->Live(index_, generation_) : nullptr) {
        // Any negative count means endless and is stored as -1; 0 counts as one cycle.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (auto* s = system_ ? system_->Live(index_, generation_) : nullptr)
        s->snapping = snapping;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto* s = system_ ? system_->Live(index_, generation_) : nullptr)
        s->unscaled = unscaled;
    return *this;
}

// Advance looks for this callback only when play begins, so one set later does not run.
Tween& Tween::OnStart(TweenCallback callback) {
    if (system_ && system_->Live(index_, generation_))
        system_->callbacks_[index_].onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (system_ && system_->Live(index_, generation_))
        system_->callbacks_[index_].onComplete = std::move(callback);
    return *this;
}

void Tween::Complete() {
    if (system_ && system_->Live(index_, generation_))
        system_->CompleteNow(index_);
}

// The target keeps the value last written, and no callback runs.
void Tween::Kill() {
    if (system_ && system_->Live(index_, generation_))
        system_->Finish(index_, false);
}

float Tween::Duration() const {
    auto* s = system_ ? system_->Live(index_, generation_) : nullptr;
    return s ? s->duration : 0.0f;
}

// Time within the current cycle, not the total over all loops; 0 during the delay.
float Tween::Elapsed() const {
    auto* s = system_ ? system_->Live(index_, generation_) : nullptr;
    return s && s->time > 0 ? s->time : 0.0f;
}

}  // namespace Platform
