#include "platform/engine/Invoker.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace Platform {

void Invoker::Push(Entry e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void Invoker::Schedule(Component& target, MethodTable::Method method, double due,
                       double interval) {
    Push({due, nextSeq_++, interval, Ref<Component>(target), method, false});
}

void Invoker::Cancel(const Component& target, MethodTable::Method method) {
    // Marked in place; the heap drops them when they reach the top.
    for (auto& e : heap_) {
        if (!e.cancelled && e.target.Handle() == target.Handle() &&
            (!method || e.method == method)) {
            e.cancelled = true;
            ++cancelled_;
        }
    }
}

bool Invoker::IsPending(const Component& target, MethodTable::Method method) const {
    for (const auto& e : heap_) {
        if (!e.cancelled && e.target.Handle() == target.Handle() &&
            (!method || e.method == method)) {
            return true;
        }
    }
    return false;
}

void Invoker::Tick(double now) {
    constexpr double kEpsilon = 1e-7;
    const uint64_t limit = nextSeq_;
    while (!heap_.empty()) {
        const Entry& top = heap_.front();
        if (top.due > now + kEpsilon || top.seq >= limit) break;
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        Entry e = heap_.back();
        heap_.pop_back();
        if (e.cancelled) {
            --cancelled_;
            continue;
        }
        Component* target = e.target.Get();
        if (!target) continue;  // destroyed: its invocations die with it
        if (e.interval > 0) {
            e.due += e.interval;
            e.seq = nextSeq_++;
            Push(e);
        }
        MethodTable::Method method = e.method;
        Engine::SafeCall(*target, "invoked method", [&] { (target->*method)(); });
    }
}

void Invoker::Clear() {
    heap_.clear();
    cancelled_ = 0;
}

}  // namespace Platform
