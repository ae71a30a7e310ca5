#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"

namespace Platform {

namespace {
thread_local Engine* gCurrent = nullptr;

// The core facades (log, random) follow the thread's current engine.
void SetCurrent(Engine* engine) {
    gCurrent = engine;
    Log::SetCurrent(engine ? &engine->GetLogger() : nullptr);
    Random::SetCurrent(engine ? &engine->GetRandom() : nullptr);
}
}  // namespace

Engine* Engine::Current() {
    return gCurrent;
}

void Engine::MakeCurrent() {
    SetCurrent(this);
}

Engine::Engine(const EngineConfig& config)
    : config_(config),
      previous_(gCurrent),
      random_(config.seed),
      prefs_(std::make_unique<MemoryPreferenceStore>()) {
    SetCurrent(this);
    logger_.SetStderr(config.logToStderr);
    logger_.SetCapture(config.captureLog);
    // Room for the per-frame call lists of a small scene, so its first frames do not grow them.
    incoming_.reserve(kPhaseRoom);
    for (int p = 0; p < kPhaseCount; ++p) {
        phases_[p].reserve(kPhaseRoom);
        merged_[p].reserve(kPhaseRoom);
        joining_[p].reserve(kPhaseRoom);
    }
    // And for the starts and destructions a frame queues: a component enabled or an object
    // destroyed in play must not grow them. The queue and its batch swap, so both get room.
    startQueue_.reserve(kPhaseRoom);
    startBatch_.reserve(kPhaseRoom);
    destroyQueue_.reserve(kPhaseRoom);
    destroyBatch_.reserve(kPhaseRoom);
    application_ = std::make_unique<Application>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    Engine* outer = gCurrent;
    SetCurrent(this);
    scenes_->DestroyAll();
    RunDeferredDestruction();
    routines_.Clear();
    invoker_.Clear();
    for (auto* system : systems_)
        system->OnShutdown();
    systems_.clear();
    // Services go in reverse order of addition: later ones may use earlier ones.
    while (!services_.empty())
        services_.pop_back();
    serviceIndex_.clear();
    scenes_.reset();
    // Its last save (of changes a locked file kept) logs to this engine's log.
    prefs_.reset();
    SetCurrent(outer == this ? previous_ : outer);
}

void Engine::SetPrefs(std::unique_ptr<PreferenceStore> store) {
    if (store)
        prefs_ = std::move(store);
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems_, &system);
}

void Engine::ReportThrow(Component& c, const char* what, const char* message) {
    Log::Error("[engine] " + c.DebugName() + " threw in " + what + ": " + message);
}

void Engine::RegisterComponent(Component& c) {
    if (!SD_ASSERT(Component::Internal::EngineIndex(c) == SIZE_MAX, "component registered twice"))
        return;
    Component::Internal::EngineIndex(c) = components_.size();
    Component::Internal::CreationSeq(c) = nextCreationSeq_++;
    components_.push_back(&c);
    ++liveComponents_;
}

void Engine::OnRunsChanged(Component& c) {
    const uint8_t mask = Component::Internal::CallMask(c);
    const bool runs = Component::Internal::Runs(c);
    for (int p = 0; p < kPhaseCount; ++p) {
        if (!(mask & (1u << p)))
            continue;
        size_t& slot = Component::Internal::PhaseIndex(c, p);
        if (runs) {
            if (slot == SIZE_MAX)
                joining_[p].emplace_back(&c);
        } else if (slot != SIZE_MAX) {
            if (slot < phases_[p].size() && phases_[p][slot] == &c)
                phases_[p][slot] = nullptr;
            slot = SIZE_MAX;
            needsCompaction_ = true;
        }
    }
}

void Engine::MergeJoining(int phase) {
    std::vector<Ref<Component>>& joining = joining_[phase];
    std::vector<Component*>& list = phases_[phase];
    std::vector<Component*>& incoming = incoming_;
    incoming.clear();
    incoming.reserve(joining.size());
    for (auto& ref : joining) {
        Component* c = ref.Get();
        if (!c || !Component::Internal::Runs(*c))
            continue;
        size_t& slot = Component::Internal::PhaseIndex(*c, phase);
        if (slot != SIZE_MAX)
            continue;  // already in (joined twice)
        slot = 0;      // marks it taken; the real index is set below
        incoming.push_back(c);
    }
    joining.clear();
    if (incoming.empty())
        return;
    auto bySeq = [](Component* a, Component* b) {
        return Component::Internal::CreationSeq(*a) < Component::Internal::CreationSeq(*b);
    };
    std::sort(incoming.begin(), incoming.end(), bySeq);
    // The merged list takes the room the old list leaves behind, so a warm phase reallocates
    // only when it grows past what it has held.
    std::vector<Component*>& merged = merged_[phase];
    merged.clear();
    // A phase never holds more than every component there is: growing, it takes room for
    // them all at once.
    const size_t needed = list.size() + incoming.size();
    if (merged.capacity() < needed)
        merged.reserve(std::max(needed, components_.size()));
    size_t j = 0;
    for (Component* c : list) {
        if (!c)
            continue;
        while (j < incoming.size() && bySeq(incoming[j], c))
            merged.push_back(incoming[j++]);
        merged.push_back(c);
    }
    while (j < incoming.size())
        merged.push_back(incoming[j++]);
    for (size_t i = 0; i < merged.size(); ++i) {
        Component::Internal::PhaseIndex(*merged[i], phase) = i;
    }
    list.swap(merged);
    merged.clear();
    incoming.clear();
}

void Engine::UnregisterComponent(Component& c) {
    size_t& index = Component::Internal::EngineIndex(c);
    SD_ASSERT(index == SIZE_MAX || (index < components_.size() && components_[index] == &c),
              "a component's slot in the engine's list names another component");
    if (index < components_.size() && components_[index] == &c) {
        components_[index] = nullptr;
        needsCompaction_ = true;
        --liveComponents_;
    }
    index = SIZE_MAX;
    for (int p = 0; p < kPhaseCount; ++p) {
        size_t& slot = Component::Internal::PhaseIndex(c, p);
        if (slot < phases_[p].size() && phases_[p][slot] == &c)
            phases_[p][slot] = nullptr;
        slot = SIZE_MAX;
    }
}

void Engine::QueueStart(Component& c) {
    startQueue_.emplace_back(&c);
}

void Engine::QueueDestroy(SceneObject& o) {
    destroyQueue_.push_back(o.Handle());
}

void Engine::QueueDestroy(Component& c) {
    Component::Internal::SetPendingDestroy(c);
    destroyQueue_.push_back(c.Handle());
}

template <class F>
void Engine::ForEachLive(int phase, const char* what, F&& f) {
    // Components created during the loop wait for the next frame (they have not started).
    // The try block sits outside the loop: no cost per call until something throws.
    if (!joining_[phase].empty())
        MergeJoining(phase);
    std::vector<Component*>& list = phases_[phase];
    const size_t n = list.size();
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                Component* c = list[i];
                if (c)
                    f(*c);
            }
        } catch (const std::exception& e) {
            if (list[i])
                ReportThrow(*list[i], what, e.what());
            ++i;
        } catch (...) {
            if (list[i])
                ReportThrow(*list[i], what, "unknown exception");
            ++i;
        }
    }
}

void Engine::BroadcastPause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) {
            SafeCall(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

void Engine::BroadcastSceneLoaded(int buildIndex) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) {
            SafeCall(*c, "OnSceneLoaded", [&] { c->OnSceneLoaded(buildIndex); });
        }
    }
}

void Engine::RunFixedSteps() {
    constexpr double kStep = Time::FixedDeltaTime();
    constexpr double kEpsilon = 1e-9;
    time_.fixedAccumulator += time_.deltaTime;
    while (time_.fixedAccumulator + kEpsilon >= kStep) {
        time_.fixedAccumulator -= kStep;
        time_.fixedTime += kStep;
        time_.inFixedStep = true;
        ForEachLive(kPhaseFixedUpdate, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (size_t s = 0; s < systems_.size(); ++s)
            systems_[s]->OnFixedStep(float(kStep));
        time_.inFixedStep = false;
    }
    if (time_.fixedAccumulator < 0)
        time_.fixedAccumulator = 0;
}

void Engine::RunStarts() {
    if (startQueue_.empty())
        return;
    startBatch_.swap(startQueue_);
    for (auto& ref : startBatch_) {
        Component* c = ref.Get();
        if (!c || Component::Internal::Started(*c) || !c->IsActiveAndEnabled())
            continue;
        Component::Internal::SetStarted(*c);
        SafeCall(*c, "Start", [&] { c->Start(); });
    }
    startBatch_.clear();
}

void Engine::RunDeferredDestruction() {
    // Destroying may queue more (OnDestroy destroying others): repeat until quiet.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        destroyBatch_.swap(destroyQueue_);
        for (ObjectHandle h : destroyBatch_) {
            Object* target = ObjectTable::Resolve(h);
            if (auto* o = dynamic_cast<SceneObject*>(target)) {
                DestroyImmediate(*o);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                DestroyImmediate(*c);
            }
        }
        destroyBatch_.clear();
    }
}

void Engine::CompactComponents() {
    if (!needsCompaction_)
        return;
    needsCompaction_ = false;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c)
            continue;
        Component::Internal::EngineIndex(*c) = out;
        components_[out++] = c;
    }
    components_.resize(out);
    for (int p = 0; p < kPhaseCount; ++p) {
        size_t kept = 0;
        for (Component* c : phases_[p]) {
            if (!c)
                continue;
            Component::Internal::PhaseIndex(*c, p) = kept;
            phases_[p][kept++] = c;
        }
        phases_[p].resize(kept);
    }
}

void Engine::Step(double realSeconds) {
    Engine* outer = gCurrent;
    SetCurrent(this);
    // 0. Outside input.
    realSeconds = events_.BeginFrame(realSeconds, time_.frameCount + 1);
    if (!(realSeconds >= 0) || !std::isfinite(realSeconds))
        realSeconds = 0;

    // 1. Time.
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(realSeconds);
    time_.unscaledTime += realSeconds;
    // A paused application (a full-screen ad over it, or the desktop window in the background)
    // runs no game time: on a phone it gets no frames at all until it resumes. Its frames
    // still run for the ad layer and the main-thread queue, on unscaled time.
    const float scale = application_->IsPaused() ? 0.0f : time_.timeScale;
    time_.deltaTime = std::min(float(realSeconds), time_.maximumDeltaTime) * scale;
    time_.gameTime += time_.deltaTime;
    scenes_->ProcessPending();
    // 2. Physics.
    RunFixedSteps();
    // 3-4. Start, Update.
    RunStarts();
    ForEachLive(kPhaseUpdate, "Update", [](Component& c) { c.Update(); });
    // 5. Routines.
    routines_.Tick(time_.gameTime, time_.unscaledTime, time_.frameCount);
    // 6. Delayed invocations.
    invoker_.Tick(time_.gameTime);
    // 7. Main-thread executor.
    executor_.Drain();
    // 8. Tweens.
    for (size_t s = 0; s < systems_.size(); ++s) {
        systems_[s]->OnTweens(time_.deltaTime, time_.unscaledDeltaTime);
    }
    // 9. LateUpdate.
    ForEachLive(kPhaseLateUpdate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
    // 10. Deferred destruction.
    RunDeferredDestruction();
    CompactComponents();
    // Changes the store could not commit earlier (another program held its file).
    prefs_->Retry(time_.unscaledTime);
    // 11. Render.
    float alpha = float(std::clamp(time_.fixedAccumulator / Time::FixedDeltaTime(), 0.0, 1.0));
    for (size_t s = 0; s < systems_.size(); ++s)
        systems_[s]->OnRender(alpha);
    input_.BeginFrame();  // edges seen by this frame end with it

    SetCurrent(outer ? outer : this);
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step(kHeadlessFrame);
}

void Engine::StepSeconds(double seconds) {
    // Integer frame count so that 1 s is exactly 60 frames.
    auto frames = static_cast<int>(std::llround(seconds / kHeadlessFrame));
    StepFrames(frames);
}

}  // namespace Platform
