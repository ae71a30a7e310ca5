/*
 * Moves a component through its life cycle and passes its routines and delayed calls to the
 * engine. Refresh compares the wanted state (object active, not being destroyed, enabled) with
 * live_ and delivers the callbacks that close the gap. Destruction goes through MarkDestroying,
 * then Finish, then the destructor, each guarded by flags so that nothing is delivered twice.
 * Flags change before the callback they belong to, because a callback can re-enter this code or
 * delete the component.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace Platform {

Component::~Component() {
    SceneObject::NoteStructureChange();
    if (engine_ && !finished_) {
        // Deleted with its object without the destroy sequence (engine shutdown, or an object
        // created under a parent that was already being destroyed): still leave every list.
        engine_->Routines().StopAll(*this);
        engine_->Invocations().Cancel(*this);
    }
    if (engine_)
        engine_->UnregisterComponent(*this);
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

std::string Component::DebugName() const {
    return (object_ ? object_->Path() : std::string("?")) + " (" + TypeName() + ")";
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Without an object only the flag is stored, since Refresh reads object_ unconditionally.
    if (object_)
        Internal::Refresh(*this);
}

void Component::Internal::Refresh(Component& c) {
    // A weak reference to the component itself: if a callback deletes it, self reads empty and c
    // must not be touched again.
    Ref<Component> self(&c);
    bool objectActive = c.object_->ActiveInHierarchy() && !c.destroying_;
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        Engine::SafeCall(c, "Awake", [&] { c.Awake(); });
        if (!self)
            return;
        // Awake may have deactivated the object or begun its destruction, so the earlier answer is
        // stale.
        objectActive = c.object_->ActiveInHierarchy() && !c.destroying_;
    }
    bool want = objectActive && c.enabled_;
    if (want && !c.live_) {
        // Set before OnEnable, so a SetEnabled(false) made inside it finds the component live and
        // delivers OnDisable.
        c.live_ = true;
        // A component that has already started rejoins the per-frame calls at once; a new one is
        // queued and joins them when SetStarted runs.
        SetRuns(c, c.started_);
        if (!c.started_)
            c.engine_->QueueStart(c);
        Engine::SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!want && c.live_) {
        c.live_ = false;
        SetRuns(c, false);
        Engine::SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (!self)
        return;
    // Routines end with their object's activity, not with the component's own flag.
    if (!c.object_->ActiveInHierarchy() && c.hasRoutines_) {
        // Cleared first, so a nested Refresh does not stop the routines again.
        c.hasRoutines_ = false;
        c.engine_->Routines().StopAll(c);
    }
}

void Component::Internal::SetRuns(Component& c, bool runs) {
    if (c.runs_ == runs)
        return;
    c.runs_ = runs;
    if (c.engine_)
        c.engine_->OnRunsChanged(c);
}

// Sets destroying_ before OnDisable, so a Refresh triggered from that callback cannot bring the
// component back to life.
void Component::Internal::MarkDestroying(Component& c) {
    if (c.destroying_)
        return;
    c.destroying_ = true;
    if (c.live_) {
        c.live_ = false;
        SetRuns(c, false);
        Engine::SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Component::Internal::Finish(Component& c) {
    if (c.finished_)
        return;
    c.finished_ = true;
    Ref<Component> self(&c);
    if (c.awoken_)
        Engine::SafeCall(c, "OnDestroy", [&] { c.OnDestroy(); });
    if (!self)
        return;
    // Stopped after OnDestroy, so invocations scheduled there are cancelled too. The engine's own
    // entry for the component goes later, in the destructor.
    c.engine_->Routines().StopAll(c);
    c.engine_->Invocations().Cancel(c);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!object_ || !object_->ActiveInHierarchy() || destroying_) {
        Log::Error("[engine] cannot start a routine on " + DebugName() +
                   ": its object is inactive or being destroyed");
        return {};
    }
    // Tells Refresh that there may be routines to stop. StopRoutine and StopAllRoutines leave it
    // set, which costs at most one needless StopAll.
    hasRoutines_ = true;
    return engine_->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    engine_->Routines().Stop(id);
}

void Component::StopAllRoutines() {
    engine_->Routines().StopAll(*this);
}

void Component::ScheduleInvoke(MethodTable::Method method, float first, float interval,
                               bool repeat) {
    if (destroying_)
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // intervals.
    if (repeat && !(interval > 0.0f)) {
        Log::Error("[engine] InvokeRepeating on " + DebugName() +
                   " needs an interval above 0; it runs once");
        repeat = false;
    }
    // A negative delay counts as 0: at game time 10, first = -1 is due at 10 and first = 2 at 12.
    double due = Time::GameTime() + double(std::max(first, 0.0f));
    engine_->Invocations().Schedule(*this, method, due, repeat ? double(interval) : 0.0);
}

// Logs an unknown name on behalf of the caller and returns a null method, which the callers take
// as nothing to schedule.
MethodTable::Method Component::Resolve(std::string_view methodName, const char* caller) const {
    MethodTable::Method m = MethodTable::Find(*this, methodName);
    if (!m) {
        Log::Error(std::string("[engine] ") + caller + ": " + DebugName() +
                   " has no registered method \"" + std::string(methodName) + "\"");
    }
    return m;
}

void Component::Invoke(std::string_view methodName, float seconds) {
    if (auto m = Resolve(methodName, "Invoke"))
        ScheduleInvoke(m, seconds, 0, false);
}

void Component::InvokeRepeating(std::string_view methodName, float first, float interval) {
    if (auto m = Resolve(methodName, "InvokeRepeating"))
        ScheduleInvoke(m, first, interval, true);
}

void Component::CancelInvoke() {
    engine_->Invocations().Cancel(*this);
}

void Component::CancelInvoke(std::string_view methodName) {
    // Uses Find rather than Resolve, so cancelling an unknown name does nothing and logs nothing.
    if (auto m = MethodTable::Find(*this, methodName))
        engine_->Invocations().Cancel(*this, m);
}

void Component::CancelInvokeMethod(MethodTable::Method method) {
    engine_->Invocations().Cancel(*this, method);
}

bool Component::IsInvoking() const {
    return engine_->Invocations().IsPending(*this);
}

bool Component::IsInvoking(std::string_view methodName) const {
    auto m = MethodTable::Find(*this, methodName);
    // An unknown name answers false, also without a log line.
    return m && engine_->Invocations().IsPending(*this, m);
}

}  // namespace Platform
