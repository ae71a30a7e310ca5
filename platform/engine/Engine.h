// Engine: owns every service (time, scenes, routines, delayed invocations, main-thread executor,
// application, input, preference store, log, shared random, and the packages' services added by
// type) and runs one frame per Step. One engine is current per thread: the newest one
// constructed on it until it is destroyed (or another is made current). Static facades
// (Time, Log, Random, Prefs, Input, Application) reach the current engine.
//
// One frame, Step(realSeconds):
//  0. Outside input: the event queue applies what was posted since the last frame (or, while a
//     journal plays, that frame's recorded input and real time).
//  1. Time: unscaled += real; DeltaTime = min(real, 1/3 s) x TimeScale; game time += DeltaTime.
//     Scene loads requested in the previous frame complete here.
//  2. Physics: for each whole fixed step of 0.02 s in the accumulated DeltaTime: FixedUpdate on
//     all, then every system's OnFixedStep (the physics world steps and dispatches contacts).
//     At time scale 0 no step runs.
//  3. Start for components that have not started.
//  4. Update on all enabled, active components, in creation order.
//  5. Routines whose wait is over resume.
//  6. Delayed invocations that are due run.
//  7. The main-thread executor runs what was queued before this point.
//  8. Systems' OnTweens (tweens advance).
//  9. LateUpdate.
// 10. Deferred destruction.
// 11. Systems' OnRender (desktop only).
// Then the input state's one-frame edges and deltas are cleared.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventQueue.h"
#include "platform/engine/Input.h"
#include "platform/engine/Invoker.h"
#include "platform/engine/MainThreadExecutor.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"

namespace Platform {

// A service that takes part in the frame. Each hook is called once per frame (or step) in the
// order systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After every component's FixedUpdate, once per fixed step of `dt` seconds.
    virtual void OnFixedStep(float /*dt*/) {}
    // Frame phase 8: `dt` scaled seconds, `unscaledDt` real seconds.
    virtual void OnTweens(float /*dt*/, float /*unscaledDt*/) {}
    // Frame phase 11: `alpha` is how far game time is between the last two fixed steps (0..1).
    virtual void OnRender(float /*alpha*/) {}
    // The engine is shutting down; scenes are already destroyed.
    virtual void OnShutdown() {}
};

struct EngineConfig {
    uint64_t seed = 1;
    bool headless = true;
    // Log lines are captured in memory (tests and reports read them).
    bool captureLog = false;
    // Log lines go to stderr.
    bool logToStderr = true;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    void MakeCurrent();

    // One frame of `realSeconds` of real time.
    void Step(double realSeconds);
    // `frames` headless frames of 1/60 s.
    void StepFrames(int frames);
    // Headless frames of 1/60 s until `seconds` of real time have passed.
    void StepSeconds(double seconds);
    static constexpr double kHeadlessFrame = 1.0 / 60.0;

    Logger& GetLogger() { return logger_; }
    RandomGenerator& GetRandom() { return random_; }
    TimeState& GetTimeState() { return time_; }
    SceneManager& Scenes() { return *scenes_; }
    MainThreadExecutor& Executor() { return executor_; }
    Application& App() { return *application_; }
    InputState& GetInput() { return input_; }
    EventQueue& Events() { return events_; }
    PreferenceStore& GetPrefs() { return *prefs_; }
    void SetPrefs(std::unique_ptr<PreferenceStore> store);
    RoutineScheduler& Routines() { return routines_; }
    Invoker& Invocations() { return invoker_; }
    const EngineConfig& Config() const { return config_; }

    // Services by type: Add takes ownership (a second Add of a type replaces the first).
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        if constexpr (std::is_base_of_v<EngineSystem, T>)
            systems_.push_back(&ref);
        services_.push_back({typeid(T), std::shared_ptr<void>(std::move(service))});
        serviceIndex_[typeid(T)] = services_.size() - 1;
        return ref;
    }
    template <class T>
    T* GetService() const {
        auto it = serviceIndex_.find(typeid(T));
        return it == serviceIndex_.end() ? nullptr
                                         : static_cast<T*>(services_[it->second].ptr.get());
    }
    void AddSystem(EngineSystem& system) { systems_.push_back(&system); }
    void RemoveSystem(EngineSystem& system);

    // Calls `f`, logging and swallowing what it throws with the component's name.
    template <class F>
    static void SafeCall(Component& c, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportThrow(c, what, e.what());
        } catch (...) {
            ReportThrow(c, what, "unknown exception");
        }
    }
    static void ReportThrow(Component& c, const char* what, const char* message);

    // Engine-internal bookkeeping called by SceneObject and Component.
    void RegisterComponent(Component& c);
    // A component started or stopped running (live and started): joins or leaves the per-frame
    // call lists. Joining takes effect at the start of the next call phase.
    void OnRunsChanged(Component& c);
    void UnregisterComponent(Component& c);
    void QueueStart(Component& c);
    void QueueDestroy(SceneObject& o);
    void QueueDestroy(Component& c);
    size_t ComponentCount() const { return liveComponents_; }
    // Calls OnApplicationPause on every live component.
    void BroadcastPause(bool paused);
    // Calls OnSceneLoaded on every live component.
    void BroadcastSceneLoaded(int buildIndex);

private:
    void RunFixedSteps();
    void RunStarts();
    enum { kPhaseFixedUpdate = 0, kPhaseUpdate = 1, kPhaseLateUpdate = 2 };
    template <class F>
    void ForEachLive(int phase, const char* what, F&& f);
    void RunDeferredDestruction();
    void CompactComponents();

    EngineConfig config_;
    Engine* previous_ = nullptr;
    Logger logger_;
    RandomGenerator random_;
    TimeState time_;
    MainThreadExecutor executor_;
    InputState input_;
    EventQueue events_{*this};
    std::unique_ptr<PreferenceStore> prefs_;
    RoutineScheduler routines_;
    Invoker invoker_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<SceneManager> scenes_;

    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> ptr;
    };
    std::vector<ServiceEntry> services_;
    std::unordered_map<std::type_index, size_t> serviceIndex_;
    std::vector<EngineSystem*> systems_;

    std::vector<Component*> components_;  // creation order; null where destroyed
    // Per-frame call lists (FixedUpdate, Update, LateUpdate): the running components whose type
    // overrides the call, in creation order; null where one stopped running. Components that
    // start running wait in joining_ and are merged in by creation order before the next pass.
    std::vector<Component*> phases_[kPhaseCount];
    std::vector<Ref<Component>> joining_[kPhaseCount];
    // MergeJoining's working lists, kept with their room between merges: a phase's list and
    // its merged_ swap at each merge, so both grow to what the phase has held.
    static constexpr size_t kPhaseRoom = 256;
    std::vector<Component*> incoming_;
    std::vector<Component*> merged_[kPhaseCount];
    void MergeJoining(int phase);
    uint64_t nextCreationSeq_ = 0;
    size_t liveComponents_ = 0;
    bool needsCompaction_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startBatch_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<ObjectHandle> destroyBatch_;
};

}  // namespace Platform
