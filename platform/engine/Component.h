// Component: the base of every behaviour on a SceneObject. The engine calls the virtual
// life-cycle methods below on the main thread (see Engine.h for the frame order):
//  - Awake once, when created on an object active in hierarchy, or else at the object's first
//    activation; then OnEnable if enabled.
//  - OnEnable / OnDisable each time it becomes, or stops being, enabled and active in hierarchy.
//  - Start once, before its first Update, in the first frame in which it is enabled and active.
//  - Update / LateUpdate every frame and FixedUpdate every physics step, while enabled and active
//    and once started.
//  - OnDestroy once when destroyed, if Awake ran (an object never active gets no OnDestroy).
// A callback that throws is logged with the component's name; the frame goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/engine/MethodTable.h"
#include "platform/engine/Routine.h"

namespace Platform {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Engine;

// The per-frame calls, as bits of a component's call mask.
enum : uint8_t {
    kCallsFixedUpdate = 1,
    kCallsUpdate = 2,
    kCallsLateUpdate = 4,
    kCallsAll = 7,
};
inline constexpr int kPhaseCount = 3;  // FixedUpdate, Update, LateUpdate

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Life cycle; see the header comment for when each is called.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    // Physics contacts: after the physics step, for the components of the trigger's object and of
    // the object that owns the other collider's rigid body.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The application lost (true) or regained (false) the foreground; full-screen ads pause it.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // A scene finished loading; every live component hears it.
    virtual void OnSceneLoaded(int /*buildIndex*/) {}

    // The component's own flag; with the object active in hierarchy it gates the calls above.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in hierarchy (and not destroyed).
    bool IsActiveAndEnabled() const { return live_; }

    SceneObject& GetSceneObject() const { return *object_; }
    Transform& GetTransform() const;
    // "Path/Of/Object (TypeName)" for log lines.
    std::string DebugName() const;
    // The type's readable name (demangled).
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // Routines; see Routine.h.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed invocation of a method of this component after `seconds` of game time.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        ScheduleInvoke(static_cast<MethodTable::Method>(method), seconds, 0, false);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float first, float interval) {
        ScheduleInvoke(static_cast<MethodTable::Method>(method), first, interval, true);
    }
    // By registered name (MethodTable); an unknown name is logged and nothing is scheduled.
    void Invoke(std::string_view methodName, float seconds);
    void InvokeRepeating(std::string_view methodName, float first, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeMethod(static_cast<MethodTable::Method>(method));
    }
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;

    // Engine-internal state changes, used by SceneObject and Engine.
    struct Internal {
        // Brings the component's state in line with its flags: Awake, OnEnable or OnDisable.
        static void Refresh(Component& c);
        // Marks it as being destroyed and delivers OnDisable if it was live.
        static void MarkDestroying(Component& c);
        // OnDestroy (if awoken), stops routines, cancels invocations, leaves the engine.
        static void Finish(Component& c);
        static bool IsDestroying(const Component& c) { return c.destroying_ || c.pendingDestroy_; }
        static void SetPendingDestroy(Component& c) { c.pendingDestroy_ = true; }
        static bool Started(const Component& c) { return c.started_; }
        static void SetStarted(Component& c) {
            c.started_ = true;
            SetRuns(c, c.live_);
        }
        // Keeps the engine's per-frame call lists in step with the flag.
        static void SetRuns(Component& c, bool runs);
        static uint64_t& CreationSeq(Component& c) { return c.creationSeq_; }
        // Live and started: the per-frame calls reach it.
        static bool Runs(const Component& c) { return c.runs_; }
        static size_t& EngineIndex(Component& c) { return c.engineIndex_; }
        static size_t& PhaseIndex(Component& c, int phase) { return c.phaseIndex_[phase]; }
        static uint8_t CallMask(const Component& c) { return c.callMask_; }
        // Invocations of this component waiting in the engine's Invoker (kept by the Invoker).
        static uint32_t& PendingInvokes(Component& c) { return c.pendingInvokes_; }
        static uint32_t PendingInvokes(const Component& c) { return c.pendingInvokes_; }
        static void SetCallMask(Component& c, uint8_t mask) { c.callMask_ = mask; }
    };

private:
    friend class SceneObject;
    friend class Engine;
    friend struct Internal;

    void ScheduleInvoke(MethodTable::Method method, float first, float interval, bool repeat);
    void CancelInvokeMethod(MethodTable::Method method);
    MethodTable::Method Resolve(std::string_view methodName, const char* caller) const;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable delivered and no OnDisable since
    bool awoken_ = false;
    bool started_ = false;
    bool runs_ = false;  // live_ && started_, the one flag the frame loop reads
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    bool finished_ = false;
    bool hasRoutines_ = false;
    Engine* engine_ = nullptr;
    size_t engineIndex_ = SIZE_MAX;  // slot in the engine's component list
    // Which of the per-frame calls the type overrides (CallMaskOf); the engine keeps one list
    // per call and never visits a component that does not override it.
    uint8_t callMask_ = kCallsAll;
    uint32_t pendingInvokes_ = 0;
    uint64_t creationSeq_ = 0;  // order of registration with the engine
    size_t phaseIndex_[kPhaseCount] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

}  // namespace Platform

#include "platform/engine/SceneObject.h"

namespace Platform {
// The per-frame calls that T overrides: &T::Update names Component::Update only when neither T
// nor a base between them declares its own.
template <class T>
constexpr uint8_t CallMaskOf() {
    using Plain = void (Component::*)();
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>)
        mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>)
        mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>)
        mask |= kCallsLateUpdate;
    return mask;
}
}  // namespace Platform

template <class T>
T* Platform::Component::GetComponent() const {
    return object_->GetComponent<T>();
}
